#pragma once

#include "widget/widget.h"

namespace rb::Quorvo::Widget {

// The game settings widget; it closes the id it was opened under.
class wGameSettings : public Widget {
public:
  wGameSettings() = default;
  wGameSettings(const wGameSettings& o) : Widget(o), m_closeButton(o.m_closeButton) {}
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

  // The template fills the button.
  void Bind(engine::Button& closeButton) { m_closeButton = closeButton; }

  void OnCloseButtonClick();

protected:
  void onCreate() override;
  void onDestroy() override;

private:
  engine::Ref<engine::Button> m_closeButton;
  engine::UiListenerId m_closeListener = 0;
};

} // namespace rb::Quorvo::Widget
