#pragma once

#include "widget/widget.h"

namespace rb::Quorvo::Widget {

// Asks whether to save the changed settings; either answer only closes it, since nothing is stored.
class wSaveChanges : public Widget {
public:
  wSaveChanges() = default;
  wSaveChanges(const wSaveChanges& o) : Widget(o), m_yesButton(o.m_yesButton), m_noButton(o.m_noButton) {}
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

  // The template fills the buttons.
  void Bind(engine::Button& yesButton, engine::Button& noButton);

  void OnYesButtonClick();
  void OnNoButtonClick();

protected:
  void onCreate() override;
  void onDestroy() override;

private:
  engine::Ref<engine::Button> m_yesButton;
  engine::Ref<engine::Button> m_noButton;
  engine::UiListenerId m_yesListener = 0;
  engine::UiListenerId m_noListener = 0;
};

} // namespace rb::Quorvo::Widget
