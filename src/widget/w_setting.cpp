/*
 * Wires four buttons of the settings widget to the world's widget manager. Three of them push a
 * sub-widget through one helper, so these open in the same way and differ just in the id; the
 * fourth pops. Each button has its own listener id, set on creation and used up on destruction.
 */
#include "widget/w_setting.h"

#include "platform/engine/world.h"
#include "widget/widget_manager.h"

namespace rb::Quorvo::Widget {

namespace {
// Each sub-widget opens over the settings widget, which stays visible but takes no input meanwhile.
void open(engine::World& world, WidgetName id) {
  if (auto* manager = WidgetManager::Instance(world)) manager->Push(id, false, true, false, false);
}
} // namespace

// Copies the button references but not the listener ids, which stay 0 until the copy registers its
// own listeners in onCreate.
wSetting::wSetting(const wSetting& o)
    : Widget(o), m_audioButton(o.m_audioButton), m_gameButton(o.m_gameButton), m_saveButton(o.m_saveButton),
      m_closeButton(o.m_closeButton) {}

void wSetting::remapRefs(const engine::RefRemap& remap) {
  Widget::remapRefs(remap);
  // A button added to this class needs a line here too, or a clone's reference would not be passed
  // to the remapping.
  remap(m_audioButton);
  remap(m_gameButton);
  remap(m_saveButton);
  remap(m_closeButton);
}

void wSetting::Bind(engine::Button& audioButton, engine::Button& gameButton, engine::Button& saveButton,
                    engine::Button& closeButton) {
  m_audioButton = audioButton;
  m_gameButton = gameButton;
  m_saveButton = saveButton;
  m_closeButton = closeButton;
}

void wSetting::onCreate() {
  Widget::onCreate();
  // An unfilled button logs an error and leaves its id at 0, while the other buttons are still
  // wired.
  m_audioListener = ListenToClick(m_audioButton, "m_audioButton", [this] { OnAudioButtonClick(); });
  m_gameListener = ListenToClick(m_gameButton, "m_gameButton", [this] { OnGameButtonClick(); });
  m_saveListener = ListenToClick(m_saveButton, "m_saveButton", [this] { OnSaveButtonClick(); });
  m_closeListener = ListenToClick(m_closeButton, "m_closeButton", [this] { OnCloseButtonClick(); });
}

void wSetting::onDestroy() {
  // Keep each button paired with its own id: the id is looked up in the click event of the button
  // passed with it.
  StopListening(m_audioButton, m_audioListener);
  StopListening(m_gameButton, m_gameListener);
  StopListening(m_saveButton, m_saveListener);
  StopListening(m_closeButton, m_closeListener);
}

void wSetting::OnAudioButtonClick() { open(world(), WidgetName::AudioSetting); }
void wSetting::OnGameButtonClick() { open(world(), WidgetName::GameSetting); }
void wSetting::OnSaveButtonClick() { open(world(), WidgetName::SaveSetting); }

// Names no id, unlike the helper above, so what closes is decided by the manager's stack and not
// by this widget.
void wSetting::OnCloseButtonClick() {
  if (auto* manager = WidgetManager::Instance(world())) manager->Pop(false);
}

} // namespace rb::Quorvo::Widget
