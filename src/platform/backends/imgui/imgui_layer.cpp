/*
 * Runs Dear ImGui as an immediate-mode GUI on the window's OpenGL context. newFrame() opens an
 * ImGui frame and one invisible window over the whole screen, the controls place themselves in it
 * by absolute position, and render() closes both and draws. inFrame_ marks the span between the
 * two, and controls called outside it do nothing. The tint and the control counter start afresh
 * with each frame.
 */
#include "platform/backends/imgui/imgui_layer.h"

#include "platform/backends/sdl/sdl_native.h"
#include "platform/backends/sdl/sdl_window.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <array>

namespace rb::engine {

namespace {

// The colours a tint applies to: text, buttons and the toggle's box and mark.
constexpr std::array<ImGuiCol, 8> kTinted = {ImGuiCol_Text,          ImGuiCol_Button,   ImGuiCol_ButtonHovered,
                                             ImGuiCol_ButtonActive,  ImGuiCol_FrameBg,  ImGuiCol_FrameBgHovered,
                                             ImGuiCol_FrameBgActive, ImGuiCol_CheckMark};

// The controls of all components share one invisible full-screen window, placed by hand.
constexpr ImGuiWindowFlags kOverlay = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                      ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing |
                                      ImGuiWindowFlags_NoNav;

} // namespace

// Complete only in this file, so other code cannot make one, though the constructor must be public
// for make_unique.
struct ImguiLayer::Token {};

// On a failed start the half-built layer is destroyed on return, and the two started flags tell
// the destructor which backends to shut down.
std::unique_ptr<ImguiLayer> ImguiLayer::create(const Window& window, std::string& error) {
  auto layer = std::make_unique<ImguiLayer>(Token{});
  IMGUI_CHECKVERSION();
  layer->context_ = ImGui::CreateContext();
  layer->use();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr; // nothing of the GUI is kept between runs
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();

  layer->platformStarted_ = ImGui_ImplSDL2_InitForOpenGL(nativeWindow(window), nativeGlContext(window));
  if (!layer->platformStarted_) {
    error = "Dear ImGui's SDL2 backend did not start";
    return nullptr;
  }
  // The GLSL version has to match the kind of context the window got.
  layer->rendererStarted_ = ImGui_ImplOpenGL3_Init(window.isGles() ? "#version 300 es" : "#version 330 core");
  if (!layer->rendererStarted_) {
    error = "Dear ImGui's OpenGL3 backend did not start on this context";
    return nullptr;
  }
  return layer;
}

// Takes things down in the reverse order of create(): the backends keep their state in the ImGui
// context, so that goes last.
ImguiLayer::~ImguiLayer() {
  if (!context_) return;
  use();
  if (inFrame_) ImGui::EndFrame();
  if (rendererStarted_) ImGui_ImplOpenGL3_Shutdown();
  if (platformStarted_) ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context_);
}

// ImGui works on one global current context, so methods select this layer's before they touch
// ImGui.
void ImguiLayer::use() const { ImGui::SetCurrentContext(context_); }

void ImguiLayer::processEvent(const void* sdlEvent) {
  use();
  ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(sdlEvent));
}

void ImguiLayer::newFrame() {
  use();
  // The backends go before ImGui::NewFrame(), which uses the input and display size they supply;
  // the overlay window below then takes that size.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  inFrame_ = true;
  tint_ = {1, 1, 1, 1};
  // Counting from 0 again gives a control the same id as last frame if the controls are asked in
  // the same order. ImGui needs that to match a press with its release.
  controlId_ = 0;
  ImGui::SetNextWindowPos({0, 0});
  ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
  ImGui::Begin("##immediate", nullptr, kOverlay);
}

void ImguiLayer::render() {
  if (!inFrame_) return;
  use();
  // Closes the window that newFrame() began; ImGui requires the pair to match before Render().
  ImGui::End();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  inFrame_ = false;
}

Vec2 ImguiLayer::screenSize() const {
  use();
  ImVec2 size = ImGui::GetIO().DisplaySize;
  return {size.x, size.y};
}

void ImguiLayer::beginControl(GuiRect box) {
  use();
  const ImGuiStyle& style = ImGui::GetStyle();
  for (ImGuiCol c : kTinted) {
    // Copied before the push overwrites the style's entry. The tint multiplies it channel by
    // channel: a red of 0.8 under a tint of 0.5 becomes 0.4. Without the pops in endControl() the
    // next control would be tinted twice.
    ImVec4 base = style.Colors[c];
    ImGui::PushStyleColor(c, ImVec4(base.x * tint_.r, base.y * tint_.g, base.z * tint_.b, base.w * tint_.a));
  }
  // Controls of one pass may share a text; the order they are asked in tells them apart.
  ImGui::PushID(controlId_++);
  ImGui::SetCursorScreenPos({box.x, box.y});
}

void ImguiLayer::endControl() {
  ImGui::PopID();
  ImGui::PopStyleColor(static_cast<int>(kTinted.size()));
}

void ImguiLayer::label(GuiRect box, std::string_view text) {
  if (!inFrame_) return;
  beginControl(box);
  // Text longer than its box is cut at the edge, since ImGui does not limit text to a box by
  // itself.
  ImGui::PushClipRect({box.x, box.y}, {box.x + box.width, box.y + box.height}, true);
  // Takes a range, so the view needs no terminating zero and a '%' is shown as it is.
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopClipRect();
  endControl();
}

bool ImguiLayer::button(GuiRect box, std::string_view text) {
  if (!inFrame_) return false;
  beginControl(box);
  // ImGui wants a zero-terminated string, which a string_view does not promise.
  const std::string shown(text);
  bool clicked = ImGui::Button(shown.c_str(), {box.width, box.height});
  endControl();
  return clicked;
}

bool ImguiLayer::toggle(GuiRect box, bool on, std::string_view text) {
  if (!inFrame_) return on;
  beginControl(box);
  const std::string shown(text);
  // Flips the local `on` when clicked, so the return value is the new state. Only the box's corner
  // is used; ImGui sizes the checkbox itself.
  ImGui::Checkbox(shown.c_str(), &on);
  endControl();
  return on;
}

} // namespace rb::engine
