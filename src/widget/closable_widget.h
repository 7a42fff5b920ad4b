#pragma once

#include "widget/widget.h"

namespace rb::Quorvo::Widget {

// A widget with one close button, listened to from its creation until its destruction; what a
// click closes is the widget's own choice.
class ClosableWidget : public Widget {
public:
  ClosableWidget() = default;
  ClosableWidget(const ClosableWidget& o) : Widget(o), m_closeButton(o.m_closeButton) {}
  void remapRefs(const engine::RefRemap& remap) override;

  // The template fills the button.
  void Bind(engine::Button& closeButton) { m_closeButton = closeButton; }

  virtual void OnCloseButtonClick() = 0;

protected:
  void onCreate() override;
  void onDestroy() override { StopListening(m_closeButton, m_closeListener); }

private:
  engine::Ref<engine::Button> m_closeButton;
  engine::UiListenerId m_closeListener = 0;
};

} // namespace rb::Quorvo::Widget
