/*
 * Carries out a parsed script against a live game, one command after another. run() passes each
 * command to execute(), which either runs frames, sets input that later frames will see, or checks
 * the game's state and log. Both tap commands find their button in their own way and then share
 * tap(). A command that cannot be done goes through fail(), which prints the reason and makes
 * run() stop with failCode_.
 */
#include "harness/scenario_runner.h"

#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"

#include <cmath>
#include <cstdio>

namespace rb::harness {

namespace {
// Ends a wait-game whose clock does not advance, which would otherwise loop for ever.
constexpr int kWaitGameFrameLimit = 100000;
} // namespace

ScenarioRunner::ScenarioRunner(app::GameApp& app, std::ostream& out, std::ostream& err)
    : app_(app), state_(app.world()), out_(out), err_(err) {}

// Returns 0 when the script ran to its end or to a quit, else failCode_: 1, or 2 when a
// screenshot's path was refused.
int ScenarioRunner::run(const Script& script) {
  file_ = script.file;
  failCode_ = 1;
  for (const Command& c : script.commands) {
    // Tested before the quit below, so a command that fails still counts when the game asked to
    // quit during it.
    if (!execute(c)) return failCode_;
    // The game's own Exit ends the run as the player would see it: nothing after it happens.
    if (c.kind == CommandKind::Quit || app_.world().quitRequested()) break;
  }
  return 0;
}

// The result is false in every case, so that callers can report and give up in one return
// statement.
bool ScenarioRunner::fail(const Command& c, const std::string& what) {
  err_ << file_ << ":" << c.line << ": " << what << "\n";
  return false;
}

// Taps as a player could: the button must lie on the screen and be what a press at its centre
// would hit. Otherwise the command fails and no input is queued.
bool ScenarioRunner::tap(const Command& c, engine::SceneObject* buttonObject) {
  engine::UiSystem& ui = app_.ui();
  auto* button = buttonObject->getComponent<engine::Button>();
  auto* rect = buttonObject->getComponent<engine::RectTransform>();
  if (!button || !rect) return fail(c, "'" + buttonObject->name() + "' is not a button");
  // The laid-out box, so that a screen still sliding into place does not count as cut; half a pixel
  // of slack, since a box laid out edge to edge with the screen lands there up to rounding.
  const engine::Rect onScreen = ui.layoutRectOf(*rect);
  const engine::Vec2 screen = ui.screenSize;
  if (onScreen.x < -0.5f || onScreen.y < -0.5f || onScreen.x + onScreen.width > screen.x + 0.5f ||
      onScreen.y + onScreen.height > screen.y + 0.5f) {
    char where[160];
    std::snprintf(where, sizeof where, "at %.0f,%.0f size %.0fx%.0f on a %.0fx%.0f screen", onScreen.x, onScreen.y,
                  onScreen.width, onScreen.height, screen.x, screen.y);
    return fail(c, "the button '" + buttonObject->name() + "' is not wholly on the screen: " + where);
  }
  engine::Vec2 at = ui.screenRectOf(*rect).center();
  engine::Selectable* hit = ui.selectableAt(at);
  // The press goes to a point, not to a button, so without this test a covered button would pass
  // its tap on to whatever lies over it.
  if (hit != button) {
    std::string what = hit ? "'" + hit->object().name() + "'" : "nothing that takes a press";
    return fail(c, "the button '" + buttonObject->name() + "' is covered by " + what);
  }
  engine::InputState& in = app_.world().input();
  // Press and release are both queued before the one frame that takes them in.
  in.queuePointer({engine::PointerEvent::Kind::Press, at});
  in.queuePointer({engine::PointerEvent::Kind::Release, at});
  app_.frame();
  return true;
}

bool ScenarioRunner::execute(const Command& c) {
  engine::World& w = app_.world();
  engine::InputState& in = w.input();
  switch (c.kind) {
  case CommandKind::Frames:
    // A fraction is cut off: 2.9 runs two frames.
    for (int i = 0; i < static_cast<int>(c.number); ++i) app_.frame();
    return true;
  case CommandKind::Wait: {
    // Rounds up to whole frames. If a frame were 0.02 s, a wait of 0.05 would run 3. A wait of
    // 0.04 should run 2, but the division can land a hair above 2; taking off 1e-6 keeps that from
    // becoming 3.
    int n = static_cast<int>(std::ceil(c.number / app::GameApp::kHeadlessFrame - 1e-6));
    for (int i = 0; i < n; ++i) app_.frame();
    return true;
  }
  case CommandKind::WaitGame: {
    // The mark is counted from the game time now, not from the start of the run. The small slack
    // in the loop keeps rounding in the summed time from costing an extra frame.
    double until = w.gameTime() + c.number;
    for (int i = 0; w.gameTime() + 1e-9 < until; ++i) {
      if (i >= kWaitGameFrameLimit) {
        return fail(c, "wait-game: game time did not reach the mark within " + std::to_string(kWaitGameFrameLimit) +
                           " frames (time scale " + formatValue(w.timeScale()) + ")");
      }
      app_.frame();
    }
    return true;
  }
  case CommandKind::TapLabel: {
    // Where several buttons share a label, the topmost interactable one is taken.
    for (engine::Button* b : app_.ui().buttonsTopmostFirst(w)) {
      if (b->isInteractable() && engine::hasLabel(b->object(), c.text)) return tap(c, &b->object());
    }
    return fail(c, "no active, interactable button labelled \"" + c.text + "\"");
  }
  case CommandKind::TapName: {
    // The name is looked up once: if the object found is no usable button, the command fails
    // without trying another of that name.
    engine::SceneObject* o = w.findByName(c.text);
    auto* b = o ? o->getComponent<engine::Button>() : nullptr;
    if (!b || !b->isInteractable()) return fail(c, "no active, interactable button named " + c.text);
    return tap(c, o);
  }
  // Axis, hold and release run no frame themselves; the setting is there for the frames of later
  // commands.
  case CommandKind::Axis: in.setAxis(c.text, static_cast<float>(c.number)); return true;
  case CommandKind::Hold: in.setButtonHeld(c.text, true); return true;
  case CommandKind::Release: in.setButtonHeld(c.text, false); return true;
  // Held for exactly one frame; without a frame between the two calls the game would have no
  // chance to see the button down.
  case CommandKind::Press:
    in.setButtonHeld(c.text, true);
    app_.frame();
    in.setButtonHeld(c.text, false);
    return true;
  case CommandKind::Key:
    in.pressKey(c.text);
    app_.frame();
    return true;
  case CommandKind::Tilt:
    in.setAcceleration({static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)});
    return true;
  case CommandKind::Focus: in.setFocus(c.flag); return true;
  case CommandKind::Autopilot: {
    std::string error;
    if (!app_.setAutopilot(c.flag, error)) return fail(c, "autopilot: " + error);
    return true;
  }
  case CommandKind::AdReady: app_.setAdvertReady(c.text, c.flag); return true;
  case CommandKind::AdResult:
    // Any word other than "finished" and "skipped" counts as failed.
    app_.setAdvertResult(c.text, c.extra == "finished"  ? engine::ShowResult::Finished
                                 : c.extra == "skipped" ? engine::ShowResult::Skipped
                                                        : engine::ShowResult::Failed);
    return true;
  case CommandKind::Screenshot: {
    // Checked before the run as well; here for a store that has come to the path since.
    if (auto why = app_.refusedOutput(c.text)) {
      // A refused path ends the run with 2; a screenshot that fails while being taken keeps the
      // usual 1.
      failCode_ = 2;
      return fail(c, "screenshot: " + *why);
    }
    std::string error;
    if (!app_.screenshot(c.text, error)) return fail(c, "screenshot: " + error);
    return true;
  }
  case CommandKind::Pref: app_.writePref(c.text, static_cast<std::int32_t>(c.number)); return true;
  case CommandKind::Expect: {
    auto actual = state_.read(c.text);
    // A path that gives no value fails whatever the operator, "not equal" included, and is
    // reported as "nothing".
    if (!actual || !compareValues(*actual, c.op, c.expected)) {
      return fail(c, "expected " + c.text + " " + toString(c.op) + " " + formatValue(c.expected) + ", got " +
                         (actual ? formatValue(*actual) : std::string("nothing")));
    }
    return true;
  }
  case CommandKind::ExpectLog:
    if (!w.log().contains(c.text)) return fail(c, "expected a log line containing \"" + c.text + "\"");
    return true;
  case CommandKind::ExpectLogCount: {
    auto n = w.log().countContaining(c.text);
    // The count must be exact; more matching lines than expected fail as well.
    if (n != static_cast<std::size_t>(c.number)) {
      return fail(c, "expected " + formatValue(c.number) + " log lines containing \"" + c.text + "\", got " +
                         std::to_string(n));
    }
    return true;
  }
  case CommandKind::Dump:
    out_ << state_.dumpJson() << "\n";
    // Pushed out at once, so the dump is there even if a later command brings the run down.
    out_.flush();
    return true;
  // Nothing to do here: run() sees the kind and stops after this command.
  case CommandKind::Quit: return true;
  }
  return true;
}

} // namespace rb::harness
