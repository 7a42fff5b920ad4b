#include "status_steps.h"

#include <array>

namespace rb::soak {

namespace {

using S = GAME_STATUS;
using P = FramePhase;
using N = StepNeeds;

// Who changes the status, and from which status it can be done:
// - the menus' starters (the garage's Play in race and free play, a level button) run while the
//   status is BEGIN, since a level's screens are only reached through a load with GAME_PLAY; they
//   reload;
// - Restart, Next and Menu sit only on the pause, level-complete and game-over screens, which are
//   up only while the status is PAUSE, SUCCESS or GAME_OVER; they reload;
// - Pause sits on the HUD, up only while GAME_PLAY; Resume only on the pause screen;
// - the HUD's start routine sets GAME_PLAY whatever it finds, in the first frame the HUD runs;
// - level setup sends a level or car that the scene lacks back to the menus (the game's choice
//   for Next after the last level), in the first frame of a load;
// - every rule that ends a level acts only while GAME_PLAY, and the first to fire wins; so does
//   the pause of a game going to the background, in the per-frame steps.
// Nothing else reloads, so a load always starts with BEGIN or GAME_PLAY.
constexpr std::array kSteps{
    StatusStep{S::BEGIN, S::GAME_PLAY, P::Tap, N::Reload, "the garage's Play or a level button"},
    StatusStep{S::PAUSE, S::GAME_PLAY, P::Tap, N::Reload, "Restart"},
    StatusStep{S::SUCCESS, S::GAME_PLAY, P::Tap, N::Reload, "Restart or Next"},
    StatusStep{S::GAME_OVER, S::GAME_PLAY, P::Tap, N::Reload, "Restart"},
    StatusStep{S::PAUSE, S::BEGIN, P::Tap, N::Reload, "Menu"},
    StatusStep{S::SUCCESS, S::BEGIN, P::Tap, N::Reload, "Menu"},
    StatusStep{S::GAME_OVER, S::BEGIN, P::Tap, N::Reload, "Menu"},
    StatusStep{S::GAME_PLAY, S::PAUSE, P::Tap, N::Nothing, "the HUD's Pause"},
    StatusStep{S::PAUSE, S::GAME_PLAY, P::Tap, N::Nothing, "Resume"},
    StatusStep{S::GAME_PLAY, S::BEGIN, P::FirstFrame, N::FirstFrameOfLoad, "level setup without the level or car"},
    StatusStep{S::PAUSE, S::GAME_PLAY, P::FirstFrame, N::HudStart, "the HUD's start routine"},
    StatusStep{S::SUCCESS, S::GAME_PLAY, P::FirstFrame, N::HudStart, "the HUD's start routine"},
    StatusStep{S::GAME_OVER, S::GAME_PLAY, P::FirstFrame, N::HudStart, "the HUD's start routine"},
    StatusStep{S::GAME_PLAY, S::SUCCESS, P::Rules, N::Nothing, "a win: finish, timer or defeated enemy"},
    StatusStep{S::GAME_PLAY, S::GAME_OVER, P::Rules, N::Nothing, "a loss: rival at the finish or car wrecked"},
    StatusStep{S::GAME_PLAY, S::PAUSE, P::Rules, N::Nothing, "the game going to the background"},
};

constexpr int kStatusCount = 5;
using StatusSet = std::array<bool, kStatusCount>;

int indexOf(S s) { return static_cast<int>(s); }

bool needsMet(StepNeeds needs, const FrameFacts& f) {
  switch (needs) {
  case N::Nothing: return true;
  case N::Reload: return f.reloaded;
  case N::FirstFrameOfLoad: return f.firstFrameOfLoad;
  case N::HudStart: return f.hudStarted;
  }
  return false;
}

// The statuses reachable from `in` by at most one step of `phase`.
StatusSet advance(const StatusSet& in, FramePhase phase, const FrameFacts& f, bool mustStep) {
  StatusSet out{};
  if (!mustStep) out = in;
  for (const StatusStep& s : kSteps) {
    if (s.phase != phase || !in[static_cast<std::size_t>(indexOf(s.from))] || !needsMet(s.needs, f)) continue;
    out[static_cast<std::size_t>(indexOf(s.to))] = true;
  }
  return out;
}

} // namespace

bool statusChangeAllowed(GAME_STATUS from, GAME_STATUS to, const FrameFacts& facts) {
  StatusSet at{};
  at[static_cast<std::size_t>(indexOf(from))] = true;
  // Only a tap reloads: a frame that reloaded had one.
  at = advance(at, P::Tap, facts, facts.reloaded);
  at = advance(at, P::FirstFrame, facts, false);
  at = advance(at, P::Rules, facts, false);
  return at[static_cast<std::size_t>(indexOf(to))];
}

} // namespace rb::soak
