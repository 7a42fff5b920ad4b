#pragma once

#include "platform/backends/gl/font_atlas.h"
#include "platform/backends/gl/render_scale.h"
#include "platform/engine/world.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb::gl {

class SpriteAtlas;

// A picture read back from the frame: RGBA, 8 bits a channel, the top row first.
struct FrameImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;

  std::uint32_t at(int x, int y) const; // 0xRRGGBBAA, y from the top
};

bool writePng(const std::filesystem::path& file, const FrameImage& image, std::string& error);

struct FrameStats {
  int drawCalls = 0;
  int culled = 0;
  std::size_t uiQuads = 0;
  std::size_t particles = 0;
};

// Draws the world at the end of each frame that is not headless: the scene from its camera, then
// every canvas over it. Needs a current OpenGL 3.3 core (or ES 3.0) context for its whole life.
class GlRenderer : public engine::System {
public:
  // The pictures the renderer uploads, drawn on the CPU: they need no context, so that a start can
  // make them on another thread while the window opens.
  struct Artwork {
    Artwork();
    Artwork(Artwork&&) noexcept;
    Artwork& operator=(Artwork&&) noexcept;
    ~Artwork();
    std::unique_ptr<SpriteAtlas> sprites;
    std::optional<engine::FontAtlas> font;
    std::string fontError; // why there is no font
  };
  static Artwork drawArtwork();

  // Null, with `error` set, when the context cannot run the renderer. A missing font is not an
  // error: it is logged and texts are not drawn.
  static std::unique_ptr<GlRenderer> create(bool gles, engine::Log& log, std::string& error,
                                            Artwork artwork = drawArtwork());

private:
  struct Parts;
  // Only create() makes one, with parts it has set up.
  struct Key {
    explicit Key() = default;
  };

public:
  GlRenderer(Key, std::unique_ptr<Parts> parts);
  ~GlRenderer() override;

  void setDrawableSize(int width, int height);
  void onDraw(engine::World& world) override;
  void onSceneUnloaded(engine::World& world) override;

  // The last frame drawn, as it is in the back buffer (read before the swap).
  FrameImage readFrame() const;
  const FrameStats& stats() const { return stats_; }
  // The shapes built and kept for drawing whose names begin so.
  std::size_t meshCount(std::string_view namePrefix = {}) const;
  // How many frames a shape that nothing shows is kept before it is let go.
  void keepUnusedShapesFor(std::uint64_t frames);
  // Waits until the GPU has drawn everything asked of it, for timing.
  void finish() const;

  // How large the 3D scene is drawn (see render_scale): fixed, or chosen from the frame times
  // that whoever runs the frames reports. Without reports an automatic scale stays full.
  void setRenderScale(int setting);
  int renderScaleSetting() const;
  void frameTook(double seconds);
  int renderScalePercent() const;
  // The frames still to come that make the driver's shaders beforehand, one state each.
  int warmUpStepsLeft() const;

private:
  std::unique_ptr<Parts> parts_;
  int width_ = 1280, height_ = 720;
  FrameStats stats_;
};

} // namespace rb::gl
