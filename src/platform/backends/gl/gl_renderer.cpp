#include "platform/backends/gl/gl_renderer.h"

#include "platform/backends/gl/font_atlas.h"
#include "platform/backends/gl/gl_api.h"
#include "platform/backends/gl/scene_renderer.h"
#include "platform/backends/gl/scene_target.h"
#include "platform/backends/gl/sprite_art.h"
#include "platform/backends/gl/ui_draw_list.h"
#include "platform/backends/gl/ui_renderer.h"
#include "platform/engine/scene_object.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui_system.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rb::gl {

std::uint32_t FrameImage::at(int x, int y) const {
  std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t{rgba[i]} << 24) | (std::uint32_t{rgba[i + 1]} << 16) | (std::uint32_t{rgba[i + 2]} << 8) |
         rgba[i + 3];
}

bool writePng(const std::filesystem::path& file, const FrameImage& image, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = file.string() + ": nothing has been drawn yet";
    return false;
  }
  // Encoded in memory and written here, since the library's own file writing does not report a
  // short write (a full disk, a file-size limit) and would leave a damaged picture behind.
  std::vector<unsigned char> png;
  auto collect = [](void* into, void* data, int size) {
    auto* bytes = static_cast<unsigned char*>(data);
    static_cast<std::vector<unsigned char>*>(into)->insert(static_cast<std::vector<unsigned char>*>(into)->end(), bytes,
                                                           bytes + size);
  };
  if (!stbi_write_png_to_func(collect, &png, image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    error = file.string() + ": the picture could not be encoded";
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    error = file.string() + ": cannot be written (" + std::to_string(png.size()) + " bytes)";
    return false;
  }
  return true;
}

struct GlRenderer::Parts {
  Artwork art;
  SceneRenderer scene;
  SceneTarget target;
  UiRenderer ui;
  RenderScaleController scale;
  int setting = render_scale::kAuto;
  int warmStep = 0;
  int framesDrawn = 0;
  engine::ParticleWorld noParticles; // drawn when the world runs no particle simulation
  bool sceneIsNew = true;
  std::uint64_t seenStructure = 0; // the world's structure version when its shapes were last made
  bool reportedError = false;
};

namespace {

// The warm-up's steps: the scene's states into the window's framebuffer, then into the offscreen
// target (the shadow maps' two steps need no second go), then the stretch of the target onto the
// window.
constexpr int kTargetSteps = SceneRenderer::kWarmSteps - 2;
constexpr int kWarmSteps = SceneRenderer::kWarmSteps + kTargetSteps + 1;

// Each draws a few pixels in a corner of the framebuffer, which the frame then clears.
void warmUp(int step, SceneRenderer& scene, SceneTarget& target) {
  constexpr int kSide = 4;
  if (step < SceneRenderer::kWarmSteps) {
    scene.warmUp(step, 0, kSide, kSide);
  } else if (step < SceneRenderer::kWarmSteps + kTargetSteps) {
    scene.warmUp(step - SceneRenderer::kWarmSteps + 1, target.framebuffer(), kSide, kSide);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, kSide, kSide);
    target.drawOnto();
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Every shape that the active objects may show is built when they come into the scene (a level
// while its loading screen shows), so that no frame later stalls on building one when a car or a
// building first comes into view. Asking again now and then keeps the shapes of what is out of
// sight from being let go.
void prewarm(const engine::World& world, MeshCache& meshes) {
  world.visitActive([&](engine::SceneObject& o) {
    for (auto* r : o.getComponents<engine::Renderer>())
      if (!r->mesh.empty() && r->mesh != "sky") meshes.get({r->mesh, r->meshSize, r->meshStyle});
    return true;
  });
}

} // namespace

GlRenderer::GlRenderer(Key, std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
GlRenderer::~GlRenderer() = default;

GlRenderer::Artwork::Artwork() = default;
GlRenderer::Artwork::Artwork(Artwork&&) noexcept = default;
GlRenderer::Artwork& GlRenderer::Artwork::operator=(Artwork&&) noexcept = default;
GlRenderer::Artwork::~Artwork() = default;

GlRenderer::Artwork GlRenderer::drawArtwork() {
  Artwork art;
  art.sprites = std::make_unique<SpriteAtlas>();
  art.font = engine::FontAtlas::load(engine::defaultFontPath(), art.fontError);
  return art;
}

std::unique_ptr<GlRenderer> GlRenderer::create(bool gles, engine::Log& log, std::string& error, Artwork artwork) {
  auto parts = std::make_unique<Parts>();
  parts->art = std::move(artwork);
  if (!parts->art.sprites) parts->art.sprites = std::make_unique<SpriteAtlas>();
  const std::optional<engine::FontAtlas>& font = parts->art.font;
  if (!font) log.warning("Renderer: " + parts->art.fontError + "; texts are not drawn");
  if (!parts->scene.init(gles, error)) return nullptr;
  if (!parts->target.init(gles, error)) return nullptr;
  if (!parts->ui.init(gles, *parts->art.sprites, font ? &*font : nullptr, error)) return nullptr;
  if (parts->art.font) parts->art.font->dropPixels();
  return std::make_unique<GlRenderer>(Key{}, std::move(parts));
}

std::size_t GlRenderer::meshCount(std::string_view namePrefix) const {
  return parts_->scene.meshes().count(namePrefix);
}

void GlRenderer::keepUnusedShapesFor(std::uint64_t frames) { parts_->scene.meshes().keepUnusedFor(frames); }

void GlRenderer::setDrawableSize(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void GlRenderer::onSceneUnloaded(engine::World&) { parts_->sceneIsNew = true; }

void GlRenderer::onDraw(engine::World& world) {
  MeshCache& meshes = parts_->scene.meshes();
  meshes.nextFrame();
  if (std::exchange(parts_->sceneIsNew, false) || parts_->seenStructure != world.structureVersion() ||
      meshes.sweepsThisFrame()) {
    prewarm(world, meshes);
    parts_->seenStructure = world.structureVersion();
  }
  // The particle world moves the particles in game time; drawing only shows them.
  const auto* simulation = world.system<engine::ParticleSimulation>();
  const engine::ParticleWorld& particles = simulation ? simulation->particles() : parts_->noParticles;

  // The driver makes a shader for each new state the first time it is drawn with it, which can
  // hold a frame up for a good share of a second: the game's first frames (the splash) meet
  // every state once, a step a frame, from the third on: the first shows the game and the second
  // takes input, and neither should wait for states not yet needed.
  if (++parts_->framesDrawn > 2 && parts_->warmStep < kWarmSteps)
    warmUp(parts_->warmStep++, parts_->scene, parts_->target);

  SceneView view = collectScene(world, static_cast<float>(width_) / static_cast<float>(height_));
  const int percent = parts_->scale.percent();
  // A scene drawn smaller is one whose frames were late, or whose player asked for speed.
  parts_->scene.setThrifty(percent < render_scale::kHighest);
  const auto clearOnto = [](GLuint framebuffer, int width, int height) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
    glClearColor(0.08f, 0.09f, 0.12f, 1);
    glClearDepth(1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  if (view.hasCamera && percent < render_scale::kHighest) {
    SceneTarget& target = parts_->target;
    target.resize(SceneTarget::sideFor(width_, percent), SceneTarget::sideFor(height_, percent));
    clearOnto(target.framebuffer(), target.width(), target.height());
    parts_->scene.draw(view, particles, target.width(), target.height(), target.framebuffer());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    target.drawOnto();
  } else {
    clearOnto(0, width_, height_);
    parts_->scene.draw(view, particles, width_, height_);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);

  std::vector<UiQuad> quads;
  if (auto* ui = world.system<engine::UiSystem>()) {
    ui->attach(world);
    quads = collectUi(world, *ui, *parts_->art.sprites, parts_->art.font ? &*parts_->art.font : nullptr);
  }
  parts_->ui.draw(quads, width_, height_);
  // A driver that refuses a call says so here, once, rather than drawing wrong in silence.
  if (GLenum e = glGetError(); e != GL_NO_ERROR && !parts_->reportedError) {
    parts_->reportedError = true;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", e);
    world.log().warning(std::string("Renderer: OpenGL reported error ") + code + " while drawing a frame");
  }
  stats_ = {parts_->scene.drawCalls() + (quads.empty() ? 0 : 1), view.culled, quads.size(), particles.particleCount()};
}

void GlRenderer::finish() const { glFinish(); }

void GlRenderer::setRenderScale(int setting) {
  parts_->setting = setting;
  parts_->scale.setSetting(setting);
}

int GlRenderer::renderScaleSetting() const { return parts_->setting; }
void GlRenderer::frameTook(double seconds) { parts_->scale.frameTook(seconds); }
int GlRenderer::renderScalePercent() const { return parts_->scale.percent(); }
int GlRenderer::warmUpStepsLeft() const { return kWarmSteps - parts_->warmStep; }

FrameImage GlRenderer::readFrame() const {
  FrameImage image{width_, height_, std::vector<std::uint8_t>(static_cast<std::size_t>(width_ * height_) * 4)};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  // GL's rows start at the bottom.
  const std::size_t row = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                     image.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height_ - 1 - y)));
  for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
  return image;
}

} // namespace rb::gl
