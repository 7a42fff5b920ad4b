/*
 * Plays the game unattended for 360 frames, which is 6 s at 60 frames a second, and prints its
 * state at the start, after each change of scene and at the end.
 */
#include "app/demo.h"

#include "app/state_view.h"

namespace rb::app {

int runDemo(GameApp& app, std::ostream& out) {
  StateView state(app.world());
  auto show = [&](const char* what) {
    out << what << ": scene " << formatValue(state.read("scene").value_or(std::string("?")));
    if (auto screen = state.read("screen")) out << ", screen " << formatValue(*screen);
    if (auto status = state.read("status")) out << ", status " << formatValue(*status);
    out << " (game time " << formatValue(app.world().gameTime()) << " s)\n";
  };
  show("start");
  std::string lastScene = app.world().currentSceneName();
  for (int i = 0; i < 60 * 6; ++i) {
    app.frame();
    // Scenes are compared by name, so reloading the same scene prints nothing.
    if (app.world().currentSceneName() != lastScene) {
      lastScene = app.world().currentSceneName();
      show("scene loaded");
    }
  }
  show("after 6 s");
  return 0;
}

} // namespace rb::app
