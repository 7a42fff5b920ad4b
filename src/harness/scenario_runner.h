#pragma once

#include "app/game_app.h"
#include "harness/scenario_script.h"
#include "harness/state_view.h"

#include <ostream>

namespace rb::harness {

// Plays a parsed script against a game. Returns 0 when every expectation held, 1 when one failed
// or a command could not be carried out, 2 when a screenshot would have gone over the progress
// store; later lines are then not run.
class ScenarioRunner {
public:
  ScenarioRunner(app::GameApp& app, std::ostream& out, std::ostream& err);

  int run(const Script& script);
  StateView& state() { return state_; }

private:
  bool execute(const Command& c);
  bool tap(const Command& c, engine::SceneObject* buttonObject);
  bool fail(const Command& c, const std::string& what);

  app::GameApp& app_;
  StateView state_;
  std::ostream& out_;
  std::ostream& err_;
  std::string file_;
  int failCode_ = 1;
};

} // namespace rb::harness
