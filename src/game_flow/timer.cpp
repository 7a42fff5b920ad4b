#include "game_flow/timer.h"

#include "game_flow/game_manager.h"
#include "game_flow/ui_manager.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

#include <cmath>
#include <cstdio>

namespace rb {

std::string formatTimer(float seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return "00:00";
  // Hours are not shown, so only the whole seconds within the hour matter; fmod keeps any float in
  // range of the integer conversion.
  const auto withinHour = static_cast<int>(std::fmod(std::trunc(static_cast<double>(seconds)), 3600.0));
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", withinHour / 60, withinHour % 60);
  return text;
}

void Timer::onCreate() {
  GameManager::TIMER = this;
  GUITimer = object().getComponent<engine::Text>();
}

engine::Routine Timer::StartTime() {
  // The routine may run on another component, which can outlive this one; the reference reads
  // empty once the timer is gone.
  const engine::Ref<Timer> self(this);
  while (self && self->RemainingTime > 0) {
    co_await engine::waitSeconds(1);
    Timer* timer = self.get();
    if (!timer) co_return;
    timer->RemainingTime -= 1;
    if (engine::Text* display = timer->GUITimer.get()) display->text = formatTimer(timer->RemainingTime);
    if (timer->RemainingTime == 0) {
      GameManager* gm = GameManager::Instance(timer->world());
      if (gm && gm->levelLive()) {
        gm->gameStatus = GAME_STATUS::SUCCESS;
        if (UIManager* ui = GameManager::UI.get()) ui->Show(SCREEN_NAME::LEVEL_COMPLETE);
      }
    }
  }
}

} // namespace rb
