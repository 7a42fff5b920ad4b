#pragma once

#include "widget/widget.h"

namespace rb::Quorvo::Widget {

// A generic pop-up whose close button closes the top widget, whichever it is.
class wPopUp : public Widget {
public:
  wPopUp() = default;
  wPopUp(const wPopUp& o) : Widget(o), m_closeButton(o.m_closeButton) {}
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

  // The template fills the button.
  void Bind(engine::Button& closeButton) { m_closeButton = closeButton; }

  void OnCloseButtonClick();
  void UpdateWidget() override {}
  // Removes the close button's listener.
  void Reset();

protected:
  void onCreate() override;
  void onDestroy() override { Reset(); }

private:
  engine::Ref<engine::Button> m_closeButton;
  engine::UiListenerId m_closeListener = 0;
};

} // namespace rb::Quorvo::Widget
