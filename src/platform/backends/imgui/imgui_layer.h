#pragma once

#include "platform/gui/immediate_gui.h"

#include <memory>
#include <string>

struct ImGuiContext;

namespace rb::engine {

class Window;

// The immediate-mode GUI drawn by Dear ImGui over the game, on the window's OpenGL context, through
// ImGui's SDL2 and OpenGL3 backends. Its boxes are in window units, which are pixels except on
// HiDPI screens. Per frame: processEvent for every SDL event of the poll, then newFrame() before
// the world's frame, whose onGui steps call the controls, then render() once the game has drawn,
// before the swap. One at a time per process, as ImGui's backends keep one window each.
class ImguiLayer : public ImmediateGui {
public:
  // Null, with `error` set, when ImGui cannot start on the window's context.
  static std::unique_ptr<ImguiLayer> create(const Window& window, std::string& error);

  struct Token; // only create() makes one
  explicit ImguiLayer(const Token&) {}
  ~ImguiLayer() override;
  ImguiLayer(const ImguiLayer&) = delete;
  ImguiLayer& operator=(const ImguiLayer&) = delete;

  // One SDL event (an SDL_Event*), as DeviceInput's event observer hands it on.
  void processEvent(const void* sdlEvent);
  void newFrame();
  void render();

  Vec2 screenSize() const override;
  void setColor(Color tint) override { tint_ = tint; }
  void label(GuiRect box, std::string_view text) override;
  bool button(GuiRect box, std::string_view text) override;
  bool toggle(GuiRect box, bool on, std::string_view text) override;

private:
  void use() const;
  // Pushes the tinted colours and the control's place; popped by endControl.
  void beginControl(GuiRect box);
  void endControl();

  ImGuiContext* context_ = nullptr;
  bool platformStarted_ = false;
  bool rendererStarted_ = false;
  bool inFrame_ = false;
  Color tint_{1, 1, 1, 1};
  int controlId_ = 0;
};

} // namespace rb::engine
