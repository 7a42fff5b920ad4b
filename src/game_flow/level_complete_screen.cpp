/*
 * Rates a won level by the time left, stores the result and shows it. onFirstFrame writes the
 * rating into GameManager first, because the store update, the texts and the star routine all read
 * it from there. OnNextButton then raises the level number and reloads, and level setup picks the
 * number up.
 */
#include "game_flow/level_complete_screen.h"

#include "advertising/ads_manager.h"
#include "game_base/app_constants.h"
#include "game_base/preferences.h"
#include "game_flow/game_manager.h"
#include "game_flow/level_rating.h"
#include "game_flow/timer.h"
#include "platform/engine/world.h"

#include <algorithm>
#include <string>

namespace rb {

void LevelComplete::onFirstFrame() {
  GameManager* gm = GameManager::Instance(world());
  if (!gm) return;
  // Cleared before the reload test, so that a level being left also hands no defeat flag to the
  // next one.
  gm->Enemy1 = gm->Enemy2 = gm->Enemy3 = gm->Enemy4 = false;
  // Restart, Next or Menu came first in this frame: the level is being left before it was rated,
  // and the screen goes with the reload at the frame's end.
  if (world().sceneLoadPending()) return;

  const Timer* timer = GameManager::TIMER.get();
  // Without a registered timer the win is rated as if no time were left.
  const LevelRating rating = rateRemainingTime(timer ? timer->RemainingTime : 0);
  gm->levelStars = rating.stars;
  gm->levelScore = rating.score;

  engine::KeyValueStore& store = world().store();
  {
    // The unlock, the score and the stars of one win reach the store together or not at all.
    engine::StoreChange win(store);
    const StoredValues stored(world());
    const std::int32_t unlocked = stored.unlockedLevel();
    // Only a win at or above the unlocked level opens another: with 4 unlocked, winning level 4
    // stores 5, while replaying level 2 changes nothing. The std::min keeps the stored value
    // within kLevelsDone.
    if (gm->currentLevel >= unlocked)
      store.setInt(AppConstants::LEVEL, std::min(unlocked + 1, StoredValues::kLevelsDone));

    store.addInt(AppConstants::TOTAL_SCORE, gm->levelScore);
    store.setInt(AppConstants::TOTAL_STARS, totalStars);
    const std::string bestKey = AppConstants::levelStarsKey(gm->currentLevel);
    // Keeps the level's best: a later win with 2 stars does not lower a stored 3. TOTAL_SCORE, by
    // contrast, grows with replays too.
    if (stored.read(bestKey) < gm->levelStars) store.setInt(bestKey, gm->levelStars);
  }

  describe(*gm, timer ? timer->RemainingTime : 0);
  // The count is limited to the star objects, which keeps stars[i] in range. A negative levelStars
  // becomes 0 before the cast, which would otherwise make it huge and reveal every star.
  startRoutine(revealStars(std::min(stars.size(), static_cast<std::size_t>(std::max(gm->levelStars, 0)))));
  startRoutine(advertAfterDelay());
}

void LevelComplete::describe(const GameManager& gm, float remainingSeconds) {
  if (engine::Text* name = levelNameText.get()) name->text = levelNameOf(levels, gm.currentLevel);
  if (engine::Text* time = timeText.get()) {
    time->text = gm.gameMode == GAME_MODE::FreePlay ? std::string("No time limit")
                                                    : "Time left " + formatTimer(remainingSeconds);
  }
  if (engine::Text* score = scoreText.get()) score->text = '+' + std::to_string(gm.levelScore);
}

// Waits before each star, so the third comes after three intervals.
engine::Routine LevelComplete::revealStars(std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    co_await engine::waitSeconds(kStarInterval);
    if (engine::SceneObject* star = stars[i].get()) star->setActive(true);
  }
}

engine::Routine LevelComplete::advertAfterDelay() {
  co_await engine::waitSeconds(kAdvertDelay);
  if (AdsManager* ads = AdsManager::Instance(world())) ads->ShowInterstitialPlazaAd();
}

void LevelComplete::OnNextButton() {
  world().setTimeScale(1);
  GameManager* gm = GameManager::Instance(world());
  if (gm) {
    gm->playButtonSound();
    // GameManager survives the reload and carries this number over. After the last level it is one
    // too high, which GameController::pastTheLastLevel recognises, provided the status is
    // GAME_PLAY as set next.
    gm->currentLevel += 1;
    gm->gameStatus = GAME_STATUS::GAME_PLAY;
  }
  world().reloadScene();
}

} // namespace rb
