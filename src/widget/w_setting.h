#pragma once

#include "widget/widget.h"

namespace rb::Quorvo::Widget {

// The settings widget: opens the audio, game and save-changes widgets over itself, and closes.
class wSetting : public Widget {
public:
  wSetting() = default;
  wSetting(const wSetting& o);
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

  // The template fills the buttons.
  void Bind(engine::Button& audioButton, engine::Button& gameButton, engine::Button& saveButton,
            engine::Button& closeButton);

  void OnAudioButtonClick();
  void OnGameButtonClick();
  void OnSaveButtonClick();
  void OnCloseButtonClick();

protected:
  void onCreate() override;
  void onDestroy() override;

private:
  engine::Ref<engine::Button> m_audioButton;
  engine::Ref<engine::Button> m_gameButton;
  engine::Ref<engine::Button> m_saveButton;
  engine::Ref<engine::Button> m_closeButton;
  engine::UiListenerId m_audioListener = 0;
  engine::UiListenerId m_gameListener = 0;
  engine::UiListenerId m_saveListener = 0;
  engine::UiListenerId m_closeListener = 0;
};

} // namespace rb::Quorvo::Widget
