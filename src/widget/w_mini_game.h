#pragma once

#include "platform/ui/graphic.h"
#include "widget/widget.h"

namespace rb::Quorvo::Widget {

// The mini game: each press of the space key shows a lucky number drawn by the main widget, if
// that one is on the stack, and calls this widget's update through the manager.
class wMiniGame : public Widget {
public:
  static constexpr const char* kUpdateLogLine = "Mini Game UpdateWidget Get Called From Widget Manager";

  wMiniGame() = default;
  wMiniGame(const wMiniGame& o) : Widget(o), m_closeButton(o.m_closeButton), m_text(o.m_text) {}
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

  // The template fills the button and the text.
  void Bind(engine::Button& closeButton, engine::Text& text);

  void OnCloseButtonClick();
  // Writes its line to the debug log.
  void UpdateWidget() override;

protected:
  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

private:
  engine::Ref<engine::Button> m_closeButton;
  engine::Ref<engine::Text> m_text;
  engine::UiListenerId m_closeListener = 0;
};

} // namespace rb::Quorvo::Widget
