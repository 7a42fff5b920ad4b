#pragma once

#include "widget/widget.h"

#include <cstdint>

namespace rb::Quorvo::Widget {

// The main widget: opens the settings widget over itself, or the mini-game widget in its place.
class wMainMenu : public Widget {
public:
  wMainMenu() = default;
  wMainMenu(const wMainMenu& o);
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

  // The template fills the buttons.
  void Bind(engine::Button& settingButton, engine::Button& miniGameButton);

  void OnSettingButtonClick();
  void OnMiniGameButtonClick();
  // 1 to 98, from the world's seeded random numbers.
  std::int32_t GetRandomGeneratedNumber();

protected:
  void onCreate() override;
  void onDestroy() override;

private:
  engine::Ref<engine::Button> m_settingButton;
  engine::Ref<engine::Button> m_miniGameButton;
  engine::UiListenerId m_settingListener = 0;
  engine::UiListenerId m_miniGameListener = 0;
};

} // namespace rb::Quorvo::Widget
