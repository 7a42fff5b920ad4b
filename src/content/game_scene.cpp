#include "content/scenes.h"
#include "content/ui_builder.h"
#include "game_flow/data_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/init_preferences.h"
#include "game_flow/ui_manager.h"

namespace rb::content {

namespace {

struct GameState {
  GameManager* manager;
};

GameState buildGameState(World& world) {
  SceneObject& o = world.createObject("GameManager");
  auto& gm = o.addComponent<GameManager>();
  // The sounds belong to the game state's object, since the first one outlives every scene.
  auto& click = world.createObject("ClickSound", &o).addComponent<engine::AudioSource>();
  click.clip = "click";
  SceneObject& music = world.createObject("Music", &o);
  auto& song = music.addComponent<engine::AudioSource>();
  song.clip = "menu_music";
  song.loop = true;
  song.playOnActivate = true;
  gm.buttonSound = click;
  gm.bg_sound = music;

  world.createObject("InitPreferences").addComponent<InitPreferences>();
  return {&gm};
}

// A screen: a full panel under the canvas carrying a screen component of the given name.
template <class Screen = UIScreen>
Screen& makeScreen(World& world, SceneObject& canvas, const std::string& objectName, SCREEN_NAME name,
                   bool active = false) {
  SceneObject& o = makePanel(world, canvas, objectName, palette::panel);
  auto& screen = o.addComponent<Screen>();
  screen.Name = name;
  o.setActive(active);
  return screen;
}

void addLevelButtons(World& world, UIScreen& screen, bool withNext, bool withResume) {
  SceneObject& o = screen.object();
  float x = withNext || withResume ? -260.0f : -130.0f;
  if (withResume) {
    makeButton(world, o, "ResumeButton", "Resume", {anchor::center, {x, -120}, {240, 72}})
        .onClick.add(screen, &UIScreen::OnResumeButton);
    x += 260;
  }
  if (withNext) {
    makeButton(world, o, "NextButton", "Next", {anchor::center, {x, -120}, {240, 72}});
    x += 260;
  }
  makeButton(world, o, "RestartButton", "Restart", {anchor::center, {x, -120}, {240, 72}})
      .onClick.add(screen, &UIScreen::OnRestartButton);
  x += 260;
  makeButton(world, o, "MenuButton", "Menu", {anchor::center, {x, -120}, {240, 72}}, palette::buttonDark)
      .onClick.add(screen, &UIScreen::OnMenuButton);
}

void buildScreens(World& world) {
  SceneObject& canvas = makeCanvas(world, "MenuCanvas", 0);
  auto& manager = world.createObject("UIManager").addComponent<UIManager>();

  auto& mainMenu = makeScreen(world, canvas, "MainMenu", SCREEN_NAME::MAIN_MENU);
  makeText(world, mainMenu.object(), "MainMenuTitle", "ROAD BRAWL", {anchor::top, {0, -60}, {900, 120}}, 80);
  makeText(world, mainMenu.object(), "MainMenuStars", "0", {anchor::topLeft, {40, -40}, {200, 50}});
  makeText(world, mainMenu.object(), "MainMenuScore", "0", {anchor::topRight, {-40, -40}, {200, 50}});
  for (auto [label, y] : {std::pair{"Play", 60.0f}, {"Settings", -30.0f}, {"Exit", -120.0f}}) {
    makeButton(world, mainMenu.object(), std::string(label) + "Button", label, {anchor::center, {0, y}, {320, 72}});
  }
  makeButton(world, mainMenu.object(), "RateUsButton", "Rate Us", {anchor::bottomLeft, {40, 40}, {220, 64}},
             palette::buttonDark);
  makeButton(world, mainMenu.object(), "MoreGamesButton", "More Games", {anchor::bottomRight, {-40, 40}, {220, 64}},
             palette::buttonDark);

  // Up when the scene loads: the screen manager takes the garage to be the current screen.
  auto& garage = makeScreen(world, canvas, "SelectionMenu", SCREEN_NAME::SELECTION_MENU, true);
  makeText(world, garage.object(), "GarageStars", "0", {anchor::topLeft, {40, -40}, {200, 50}});
  makeText(world, garage.object(), "GarageScore", "0", {anchor::topRight, {-40, -40}, {200, 50}});

  auto& hud = makeScreen(world, canvas, "GamePlayUI", SCREEN_NAME::GAME_PLAY);
  makeText(world, hud.object(), "TimerText", "00:00", {anchor::top, {0, -30}, {240, 60}}, 40);
  makeButton(world, hud.object(), "PauseButton", "Pause", {anchor::topRight, {-30, -30}, {160, 64}},
             palette::buttonDark);

  auto& pause = makeScreen(world, canvas, "GamePause", SCREEN_NAME::PAUSE);
  makeText(world, pause.object(), "PauseTitle", "PAUSED", {anchor::center, {0, 100}, {600, 100}}, 64);
  addLevelButtons(world, pause, false, true);

  auto& gameOver = makeScreen(world, canvas, "GameOver", SCREEN_NAME::GAME_OVER);
  makeText(world, gameOver.object(), "GameOverTitle", "WRECKED", {anchor::center, {0, 100}, {600, 100}}, 64);
  addLevelButtons(world, gameOver, false, false);

  auto& complete = makeScreen(world, canvas, "LevelComplete", SCREEN_NAME::LEVEL_COMPLETE);
  makeText(world, complete.object(), "LevelCompleteTitle", "LEVEL COMPLETE", {anchor::center, {0, 100}, {700, 100}},
           64);
  addLevelButtons(world, complete, true, false);

  auto& levels = makeScreen(world, canvas, "LevelSelection", SCREEN_NAME::LEVEL_SELECTION);
  makeText(world, levels.object(), "LevelSelectStars", "0", {anchor::topLeft, {40, -40}, {200, 50}});
  makeText(world, levels.object(), "LevelSelectScore", "0", {anchor::topRight, {-40, -40}, {200, 50}});

  auto& settings = makeScreen(world, canvas, "SettingsMenu", SCREEN_NAME::SETTINGS);
  makeText(world, settings.object(), "SettingsTitle", "SETTINGS", {anchor::top, {0, -60}, {600, 100}}, 64);

  auto& loading = makeScreen(world, canvas, "LoadingScreen", SCREEN_NAME::LOADING);
  makeText(world, loading.object(), "LoadingText", "Loading...", {anchor::center, {0, 40}, {600, 80}}, 48);

  for (UIScreen* s : {&mainMenu, &garage, &hud, &pause, &gameOver, &complete, &levels, &settings, &loading}) {
    manager.UI_LIST.emplace_back(s);
  }

  SceneObject& cash = world.createObject("DataManager");
  auto& data = cash.addComponent<DataManager>();
  data.CashText = makeText(world, canvas, "CashText", "0", {anchor::bottom, {0, 20}, {200, 40}}, 24);
  data.CashText->object().setActive(false);
}

} // namespace

void buildGameScene(engine::World& world) {
  buildGameState(world);
  buildScreens(world);
}

} // namespace rb::content
