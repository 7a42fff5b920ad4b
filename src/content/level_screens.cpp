#include "content/game_scene_parts.h"
#include "driving/control_scheme.h"
#include "driving/stunt_manager.h"
#include "driving/vehicle_menu.h"
#include "front_end/loading_screen.h"
#include "game_flow/all_levels_done.h"
#include "game_flow/background_pause.h"
#include "game_flow/brief_display.h"
#include "game_flow/car_root.h"
#include "game_flow/count_down.h"
#include "game_flow/enemy_arrow.h"
#include "game_flow/game_over.h"
#include "game_flow/game_pause.h"
#include "game_flow/game_play_ui.h"
#include "game_flow/hit_flash.h"
#include "game_flow/level.h"
#include "game_flow/level_complete_screen.h"
#include "game_flow/timer.h"
#include "game_flow/upright_place.h"
#include "platform/touch/touch_arrows.h"
#include "platform/touch/touch_axis.h"
#include "platform/touch/touch_button.h"
#include "platform/touch/touch_names.h"
#include "platform/touch/touch_steering_wheel.h"
#include "platform/ui/key_shortcut.h"
#include "platform/vehicle/mobile_input_setter.h"

#include <cassert>
#include <initializer_list>
#include <string>
#include <vector>

namespace rb::content {

namespace {

namespace touch = engine::touch_names;

// Light symbols on dark plates: plain over snow and over night alike.
constexpr Color kTouchTint{1, 1, 1, 0.6f};

void addShortcuts(engine::Button& button, std::initializer_list<const char*> keys) {
  for (const char* key : keys) button.object().addComponent<engine::KeyShortcut>().key = key;
}

void uprightAt(SceneObject& box, Place place) {
  box.addComponent<UprightPlace>().at(place.anchor, place.position, place.size);
}

// Resume, Next, Restart and Menu, in one row, for the screens that end or hold a level; a column on
// a phone held upright, where a row of three would not fit across.
template <class Screen>
void addLevelButtons(World& world, Screen& screen, bool withResume, bool withNext) {
  SceneObject& o = screen.object();
  int count = 2 + (withResume ? 1 : 0) + (withNext ? 1 : 0);
  constexpr float kStep = 210;
  constexpr float kRowStep = 92;
  constexpr Vec2 kSize{196, 76};
  float x = -kStep / 2 * static_cast<float>(count - 1);
  float y = -150;
  auto next = [&](const std::string& name, const std::string& label, Color color) -> engine::Button& {
    auto& b = makeButton(world, o, name, label, {anchor::center, {x, -150}, kSize}, color);
    uprightAt(b.object(), {anchor::center, {0, y}, {300, kSize.y}});
    x += kStep;
    y -= kRowStep;
    return b;
  };
  if (withResume) {
    auto& resume = next("ResumeButton", "Resume", palette::button);
    resume.onClick.add(screen, &UIScreen::OnResumeButton);
    addShortcuts(resume, {"escape", "pad.start"});
  }
  if constexpr (requires { &Screen::OnNextButton; }) {
    if (withNext) next("NextButton", "Next", palette::button).onClick.add(screen, &Screen::OnNextButton);
  }
  next("RestartButton", "Restart", palette::button).onClick.add(screen, &UIScreen::OnRestartButton);
  next("MenuButton", "Menu", palette::buttonDark).onClick.add(screen, &UIScreen::OnMenuButton);
}

// A layer over the whole HUD for one on-screen control layout, so that its parts can sit in any corner.
SceneObject& makeLayer(World& world, SceneObject& hud, const std::string& name) {
  SceneObject& o = world.createObject(name, &hud);
  engine::ensureRectTransform(o).stretchFull();
  return o;
}

// An on-screen control on its own dark plate: `name` is the control's image, filling the plate.
// The plate moves to `upright` on a phone held upright.
SceneObject& addTouchPad(World& world, SceneObject& layer, const std::string& name, Place place, Place upright,
                         const std::string& sprite, const std::string& plateSprite = "plate") {
  SceneObject& plate = hudPlate(world, layer, name + "Plate", place, plateSprite).object();
  uprightAt(plate, upright);
  return makeImage(world, plate, name, {anchor::center, {0, 0}, place.size}, kTouchTint, sprite).object();
}

// Gas at the bottom right, brake beside it: the same spot in every layout, under the speed readout.
void addPedals(World& world, SceneObject& layer, const std::string& prefix) {
  addTouchPad(world, layer, prefix + "Brake", {anchor::bottomRight, {-176, 36}, {130, 140}},
              {anchor::bottomRight, {-168, 36}, {130, 140}}, "pedal_brake")
      .addComponent<engine::TouchAxis>()
      .axis = touch::kBrake;
  addTouchPad(world, layer, prefix + "Gas", {anchor::bottomRight, {-28, 36}, {130, 180}},
              {anchor::bottomRight, {-24, 36}, {130, 180}}, "pedal_gas")
      .addComponent<engine::TouchAxis>()
      .axis = touch::kAccelerate;
}

// An on-screen button with a caption; a TouchButton, so it never takes a UI click.
void addTouchButton(World& world, SceneObject& hud, const std::string& name, const std::string& caption,
                    const char* button, Place place, Place upright) {
  SceneObject& o = hudPlate(world, hud, name, place).object();
  uprightAt(o, upright);
  o.addComponent<engine::TouchButton>().button = button;
  hudText(world, o, name + "Caption", caption, {anchor::center, {}, place.size}, 24);
}

// The on-screen controls: each layout alone drives the car. The wheel or the arrows steer at the
// bottom left; the tilt scheme's brake takes that corner instead.
void buildTouchControls(World& world, SceneObject& h, GamePlayUI& hud) {
  SceneObject& steer = makeLayer(world, h, "Steer");
  SceneObject& wheel = addTouchPad(world, steer, "Wheel", {anchor::bottomLeft, {40, 36}, {230, 230}},
                                   {anchor::bottomLeft, {24, 36}, {230, 230}}, "wheel", "circle");
  // It turns about its centre, which its centred box already has for a pivot.
  wheel.addComponent<engine::TouchSteeringWheel>();
  addPedals(world, steer, "Steer");

  SceneObject& arrow = makeLayer(world, h, "Arrow");
  auto& arrows = arrow.addComponent<engine::TouchArrows>();
  arrows.left = addTouchPad(world, arrow, "LeftArrow", {anchor::bottomLeft, {36, 36}, {140, 120}},
                            {anchor::bottomLeft, {20, 36}, {130, 120}}, "arrow_left");
  arrows.right = addTouchPad(world, arrow, "RightArrow", {anchor::bottomLeft, {196, 36}, {140, 120}},
                             {anchor::bottomLeft, {160, 36}, {130, 120}}, "arrow_right");
  addPedals(world, arrow, "Arrow");
  arrow.setActive(false);
  hud.Steer = steer;
  hud.Arrow = arrow;

  // The tilt scheme's pedals; the car steers by the device's tilt.
  SceneObject& pedals = makeLayer(world, h, "Pedals");
  addTouchPad(world, pedals, "BrakePedal", {anchor::bottomLeft, {36, 36}, {130, 140}},
              {anchor::bottomLeft, {20, 36}, {130, 140}}, "pedal_brake")
      .addComponent<engine::TouchAxis>()
      .axis = touch::kBrake;
  addTouchPad(world, pedals, "GasPedal", {anchor::bottomRight, {-28, 36}, {130, 180}},
              {anchor::bottomRight, {-24, 36}, {130, 180}}, "pedal_gas")
      .addComponent<engine::TouchAxis>()
      .axis = touch::kAccelerate;
  pedals.setActive(false);
  auto& layout = h.addComponent<ControlLayout>();
  layout.Steer = steer;
  layout.Arrow = arrow;
  layout.Pedals = pedals;

  // In every layout: boost beside the pedals (above them upright), the two rescues under the
  // Controls button, clear of the plates at the top centre.
  addTouchButton(world, h, "BoostTouch", "BOOST", touch::kBoost, {anchor::bottomRight, {-324, 36}, {120, 100}},
                 {anchor::bottomRight, {-24, 236}, {130, 100}});
  const Place flip{anchor::topLeft, {16, -88}, {120, 52}};
  const Place rescue{anchor::topLeft, {16, -148}, {120, 52}};
  addTouchButton(world, h, "FlipTouch", "Flip", touch::kResetRotation, flip, flip);
  addTouchButton(world, h, "RescueTouch", "Rescue", touch::kResetPosition, rescue, rescue);
}

// The speed and gear over the engine and boost meters, each meter named, on one plate above the pedals.
void buildDash(World& world, SceneObject& h) {
  SceneObject& dash = hudPlate(world, h, "Dash", {anchor::bottomRight, {-28, 236}, {300, 128}}).object();
  uprightAt(dash, {anchor::bottomRight, {-24, 356}, {300, 128}});
  auto& readout = h.addComponent<VehicleMenu>();
  readout.speedText = hudText(world, dash, "SpeedText", "0 MPH", {anchor::topLeft, {14, -4}, {192, 60}}, 34);
  readout.speedText->alignment = engine::TextAlignment::MiddleLeft;
  // Wide enough for "118 MPH" beside "3rd".
  readout.gearText = hudText(world, dash, "GearText", "N", {anchor::topRight, {-12, -4}, {84, 60}}, 34);
  readout.gearText->alignment = engine::TextAlignment::MiddleRight;
  readout.gearText->color = palette::gold;
  auto meter = [&](const std::string& name, const std::string& caption, float y) -> engine::Slider& {
    auto& label = hudText(world, dash, name + "Label", caption, {anchor::bottomLeft, {14, y - 6}, {90, 28}}, 20);
    label.alignment = engine::TextAlignment::MiddleLeft;
    SceneObject& m = makeBox(world, dash, name, {anchor::bottomLeft, {104, y}, {182, 16}});
    m.addComponent<engine::Image>().color = {0.2f, 0.22f, 0.27f, 1};
    auto& slider = m.addComponent<engine::Slider>();
    slider.interactable = false;
    return slider;
  };
  readout.rpmMeter = meter("RpmMeter", "ENGINE", 48);
  readout.boostMeter = meter("BoostMeter", "BOOST", 16);
}

// A health bar with its name and a flash over it for each hit.
engine::Image& addHealthBar(World& world, SceneObject& plate, const std::string& name, const std::string& caption,
                            float y, Color color) {
  auto& label = hudText(world, plate, name + "Label", caption, {anchor::topLeft, {12, y}, {90, 34}}, 22);
  label.alignment = engine::TextAlignment::MiddleLeft;
  SceneObject& frame =
      makeImage(world, plate, name + "Frame", {anchor::topLeft, {100, y - 6}, {218, 22}}, {0.2f, 0.22f, 0.27f, 1})
          .object();
  auto& fill = makeImage(world, frame, name, {anchor::center, {0, 0}, {212, 16}}, color);
  fill.type = engine::ImageType::Filled;
  auto& flash = makeImage(world, frame, name + "Flash", {anchor::center, {0, 0}, {218, 22}}, {1, 1, 0.85f, 0});
  auto& hit = frame.addComponent<HitFlash>();
  hit.bar = fill;
  hit.flash = flash;
  return fill;
}

GamePlayUI& buildHud(World& world, GameSceneParts& parts, SceneObject& raceCanvas) {
  auto& hud = makeScreen<GamePlayUI>(world, *parts.menuCanvas, "GamePlayUI", static_cast<int>(SCREEN_NAME::GAME_PLAY),
                                     {0, 0, 0, 0});
  SceneObject& h = hud.object();
  h.getComponent<engine::Image>()->raycastTarget = false;
  addScreen(parts, hud);

  // The top centre is the timer's, between the two columns of buttons in the corners.
  const Place top{anchor::top, {0, -16}, {180, 60}};
  SceneObject& timerBox = hudPlate(world, h, "TimerBox", top).object();
  auto& timerText = hudText(world, timerBox, "TimerText", "", {anchor::center, {0, 0}, top.size}, 40);
  timerText.object().addComponent<Timer>();
  hud.timerDisplay = timerBox;
  buildDash(world, h);

  auto& camera =
      makeButton(world, h, "CameraButton", "Camera", {anchor::topRight, {-16, -88}, {130, 60}}, palette::buttonDark);
  camera.onClick.add(hud, &GamePlayUI::OnCamButton);
  addShortcuts(camera, {"c"});
  makeButton(world, h, "ControlsButton", "Controls", {anchor::topLeft, {16, -16}, {150, 60}}, palette::buttonDark)
      .onClick.add(hud, &GamePlayUI::OnControlsButton);

  buildTouchControls(world, h, hud);

  SceneObject& danger = makePanel(world, h, "DangerSheet", {0.8f, 0, 0, 0.35f});
  danger.getComponent<engine::Image>()->raycastTarget = false;
  danger.setActive(false);
  hud.dangerSheet = danger;

  SceneObject& fightHud = hudPlate(world, h, "FightHud", {anchor::top, {0, -84}, {330, 84}}).object();
  auto& playerBar = addHealthBar(world, fightHud, "PlayerHealth", "YOU", -8, {0.2f, 0.85f, 0.3f, 1});
  auto& enemyBar = addHealthBar(world, fightHud, "EnemyHealth", "ENEMY", -42, palette::danger);
  for (SceneObject* car : parts.cars) car->getComponent<CarRoot>()->HealthSlider = playerBar;
  for (SceneObject* enemy : parts.enemies) enemy->getComponent<CarRoot>()->HealthSlider = enemyBar;
  fightHud.setActive(false);
  // Over the whole HUD, so that the arrow can reach every edge; it stays under the buttons.
  SceneObject& pointer = makeLayer(world, h, "EnemyPointer");
  auto& enemyArrow = pointer.addComponent<EnemyArrow>();
  // A dark disc under the arrow keeps it plain over any ground, sky or car.
  SceneObject& marker = makeImage(world, pointer, "EnemyArrow", {anchor::center, {0, 0}, {110, 110}},
                                  {0.08f, 0.09f, 0.12f, 0.85f}, "circle")
                            .object();
  enemyArrow.marker = marker;
  enemyArrow.arrow = makeImage(world, marker, "EnemyArrowHead", {anchor::center, {0, 0}, {84, 84}}, {1, 0.25f, 0.2f, 1},
                               "arrow_right");
  for (SceneObject* enemy : parts.enemies) enemyArrow.enemies.emplace_back(enemy);
  marker.setActive(false);
  pointer.setActive(false);
  hud.FightModeObjects.emplace_back(pointer);
  // Free play has no time limit: its name takes the timer's place.
  SceneObject& freeHud = hudPlate(world, h, "FreePlayHud", top).object();
  hudText(world, freeHud, "FreePlayCaption", "FREE PLAY", {anchor::center, {0, 0}, top.size}, 28);
  freeHud.setActive(false);
  hud.FightModeObjects.emplace_back(fightHud);
  hud.FreeModeObjects.emplace_back(freeHud);
  buildRaceHud(world, h, hud);

  // The instructions of the first fight, over everything else of the HUD.
  SceneObject& ins = makePanel(world, h, "Ins", palette::overlay);
  hudText(world, ins, "InsTitle", "HOW TO FIGHT", {anchor::center, {0, 105}, {600, 80}}, 56);
  hudText(world, ins, "InsBody", "Ram the enemy car until its engine gives out. Keep your own engine alive.",
          {anchor::center, {0, -10}, {440, 150}}, 28);
  makeButton(world, ins, "GotItButton", "Got it", {anchor::center, {0, -140}, {260, 76}})
      .onClick.add(hud, &GamePlayUI::InsResume);
  ins.setActive(false);
  hud.Ins = ins;
  // Over the instructions too, so that the level can be paused while they are up.
  auto& pause =
      makeButton(world, h, "PauseButton", "Pause", {anchor::topRight, {-16, -16}, {130, 60}}, palette::buttonDark);
  pause.onClick.add(hud, &GamePlayUI::OnPauseButton);
  addShortcuts(pause, {"escape", "pad.start"});

  // The arrow to the enemy steps aside from every control and readout rather than covering one.
  for (const char* path :
       {"ControlsButton", "PauseButton", "CameraButton", "FlipTouch", "RescueTouch", "BoostTouch", "TimerBox",
        "FightHud", "Dash", "Steer/WheelPlate", "Steer/SteerBrakePlate", "Steer/SteerGasPlate", "Arrow/LeftArrowPlate",
        "Arrow/RightArrowPlate", "Arrow/ArrowBrakePlate", "Arrow/ArrowGasPlate", "Pedals/BrakePedalPlate",
        "Pedals/GasPedalPlate"}) {
    SceneObject* o = h.findChild(path);
    assert(o && "a HUD part the enemy arrow keeps clear of is missing");
    if (o) enemyArrow.keepClear.emplace_back(o);
  }

  hud.SelectionScene = *parts.showroom;
  for (SceneObject* cam : parts.cameras) hud.Cams.emplace_back(cam);

  // The race start lives on its own canvas so that pausing does not cut its count short. Each digit
  // has its own opaque plate in the same place: the earlier digits stay up, the later cover them.
  constexpr Color kPlate{0.08f, 0.09f, 0.12f, 1};
  const Place plate{anchor::center, {0, 0}, {240, 240}};
  SceneObject& countDown = makeBox(world, raceCanvas, "CountDown", {anchor::center, {0, 20}, {240, 240}});
  for (const char* shown : {"3", "2", "1"}) {
    SceneObject& d = makeImage(world, countDown, std::string("Count") + shown, plate, kPlate, "plate").object();
    makeText(world, d, std::string("Count") + shown + "Digit", shown, plate, 180).color = palette::gold;
    d.setActive(false);
  }
  // On a plate too: the finish line runs right under it on most grids.
  const Place readyPlate{anchor::bottom, {0, -74}, {340, 64}};
  SceneObject& raceView = makeImage(world, countDown, "RaceView", readyPlate, kPlate, "plate").object();
  makeText(world, raceView, "RaceViewText", "GET READY", {anchor::center, {0, 0}, readyPlate.size}, 40);
  const Place goPlate{anchor::center, {0, 20}, {400, 240}};
  SceneObject& go = makeImage(world, raceCanvas, "CountGo", goPlate, kPlate, "plate").object();
  makeText(world, go, "CountGoText", "GO!", {anchor::center, {0, 0}, goPlate.size}, 160).color = {0.3f, 0.9f, 0.35f, 1};
  go.addComponent<BriefDisplay>().seconds = 0.8;
  go.setActive(false);
  auto& count = countDown.addComponent<CountDown>();
  count.RaceCar = *parts.rival;
  count.RaceView = raceView;
  count.GoView = go;
  countDown.setActive(false);
  hud.RaceModeObjects.emplace_back(countDown);
  hud.RaceModeObjects.emplace_back(*parts.rival);
  // A level's course is built with the rest of the level, the first time it is set up; the HUD
  // learns of it then.
  for (Level* level : parts.levels) {
    level->buildContent = [build = std::move(level->buildContent),
                           hudRef = engine::Ref<GamePlayUI>(hud)](SceneObject& root) {
      if (build) build(root);
      GamePlayUI* shown = hudRef.get();
      if (!shown) return;
      if (SceneObject* course = root.findChild("RaceCourse")) shown->RaceModeObjects.emplace_back(course);
      if (SceneObject* waypoints = root.findChild("Course")) {
        shown->RaceModeObjects.emplace_back(waypoints);
        shown->FreeModeObjects.emplace_back(waypoints);
      }
    };
  }
  return hud;
}

GamePause& buildOutcomeScreens(World& world, GameSceneParts& parts) {
  auto& pause = makeScreen<GamePause>(world, *parts.menuCanvas, "GamePause", static_cast<int>(SCREEN_NAME::PAUSE));
  addScreen(parts, pause);
  slidesIn(pause.object());
  makeText(world, pause.object(), "PauseTitle", "PAUSED", {anchor::center, {0, 110}, {600, 100}}, 72);
  addLevelButtons(world, pause, true, false);

  std::vector<engine::Ref<Level>> levels;
  for (Level* level : parts.levels) levels.emplace_back(level);

  auto& over = makeScreen<GameOver>(world, *parts.menuCanvas, "GameOver", static_cast<int>(SCREEN_NAME::GAME_OVER));
  addScreen(parts, over);
  SceneObject& g = over.object();
  slidesIn(g);
  over.levelNameText = makeText(world, g, "GameOverName", "", {anchor::center, {0, 230}, {600, 50}}, 34);
  makeText(world, g, "GameOverTitle", "GAME OVER", {anchor::center, {0, 150}, {600, 100}}, 72).color = palette::danger;
  over.causeText = makeText(world, g, "GameOverCause", "", {anchor::center, {0, 40}, {600, 110}}, 42);
  over.levels = levels;
  addLevelButtons(world, over, false, false);

  auto& complete = makeScreen<LevelComplete>(world, *parts.menuCanvas, "LevelComplete",
                                             static_cast<int>(SCREEN_NAME::LEVEL_COMPLETE));
  addScreen(parts, complete);
  SceneObject& c = complete.object();
  slidesIn(c);
  complete.levelNameText = makeText(world, c, "LevelCompleteName", "", {anchor::center, {0, 250}, {600, 50}}, 34);
  makeText(world, c, "LevelCompleteTitle", "LEVEL COMPLETE", {anchor::center, {0, 185}, {600, 80}}, 56).color =
      palette::gold;
  // An empty slot under every star, so that the stars not earned still show as places.
  for (int k = 1; k <= 3; ++k) {
    const Place at{anchor::center, {-140.0f + 140.0f * static_cast<float>(k - 1), 70}, {110, 110}};
    makeImage(world, c, "StarSlot" + std::to_string(k), at, {1, 1, 1, 0.18f}, "star");
    auto& star = makeImage(world, c, "Star" + std::to_string(k), at, palette::gold, "star");
    popsIn(star.object());
    star.object().setActive(false);
    complete.stars.emplace_back(star.object());
  }
  complete.timeText = makeText(world, c, "LevelCompleteTime", "", {anchor::center, {0, -8}, {600, 46}}, 34);
  complete.scoreText = makeText(world, c, "LevelCompleteScore", "", {anchor::center, {0, -58}, {300, 50}}, 42);
  complete.scoreText->color = palette::gold;
  countsUp(*complete.scoreText, true);
  complete.levels = levels;
  addLevelButtons(world, complete, false, true);

  auto& done = makeScreen<AllLevelsDone>(world, *parts.menuCanvas, "AllLevelsDone",
                                         static_cast<int>(SCREEN_NAME::ALL_LEVELS_DONE));
  addScreen(parts, done);
  SceneObject& d = done.object();
  slidesIn(d);
  done.levelNameText = makeText(world, d, "AllLevelsDoneName", "", {anchor::center, {0, 230}, {600, 50}}, 34);
  done.levels = levels;
  makeText(world, d, "AllLevelsDoneTitle", "ALL LEVELS DONE", {anchor::center, {0, 150}, {600, 90}}, 56).color =
      palette::gold;
  makeText(world, d, "AllLevelsDoneBody", "You have driven every level. Pick one to play again.",
           {anchor::center, {0, 30}, {600, 110}}, 32);
  makeButton(world, d, "LevelsButton", "Levels", {anchor::center, {-105, -150}, {196, 76}})
      .onClick.add(done, &AllLevelsDone::OnLevelsButton);
  makeButton(world, d, "DoneMenuButton", "Menu", {anchor::center, {105, -150}, {196, 76}}, palette::buttonDark)
      .onClick.add(done, &UIScreen::OnMenuButton);
  return pause;
}

// The loading screen is the front end's; the name of the level it loads is added here, with the
// other screens around a level.
void nameLevelWhileLoading(World& world, GameSceneParts& parts) {
  LoadingScreen* loading = nullptr;
  world.visitAll([&](SceneObject& o) {
    loading = o.getComponent<LoadingScreen>();
    return loading == nullptr;
  });
  if (!loading) return;
  loading->levelNameText =
      makeText(world, loading->object(), "LoadingLevelName", "", {anchor::center, {0, 150}, {600, 70}}, 44);
  loading->levelNameText->color = palette::gold;
  for (Level* level : parts.levels) loading->levels.emplace_back(level);
  // Its bar is wider than a phone held upright.
  const Place frame{anchor::center, {0, -40}, {560, 36}};
  const Place bar{anchor::center, {0, -40}, {552, 28}};
  if (SceneObject* o = loading->object().findChild("LoadingFrame")) uprightAt(*o, frame);
  if (SceneObject* o = loading->object().findChild("LoadingBar")) uprightAt(*o, bar);
}

} // namespace

void buildLevelScreens(World& world, GameSceneParts& parts) {
  // Always active, so that the tilt scheme's input finds its setter whenever the car starts.
  SceneObject& touch = world.createObject("TouchControls");
  touch.addComponent<engine::MobileInputSetter>();
  touch.addComponent<TouchPedals>();

  // The stunts a car can score, for the stunt detection of every car.
  auto& stunts = world.createObject("StuntManager").addComponent<StuntManager>();
  stunts.driftScoreRate = 0.01f;
  stunts.driftConnectDelay = 20;
  stunts.driftBoostAdd = 0.0015f;
  stunts.jumpScoreRate = 0.02f;
  stunts.jumpBoostAdd = 0.0015f;
  auto flip = [&](const char* name, engine::Vec3 axis, float angle, float boost) {
    StuntManager::Stunt s;
    s.name = name;
    s.rotationAxis = axis;
    s.scoreRate = 0.01f;
    s.angleThreshold = angle;
    s.boostAdd = boost;
    stunts.stunts.push_back(s);
  };
  flip("Front Flip", {1, 0, 0}, 270, 0.2f);
  flip("Back Flip", {-1, 0, 0}, 270, 0.2f);
  // A roll or a spin either way is the same stunt: one name, both turns.
  flip("Barrel Roll", {0, 0, 1}, 270, 0.15f);
  flip("Barrel Roll", {0, 0, -1}, 270, 0.15f);
  flip("Spin", {0, 1, 0}, 360, 0.1f);
  flip("Spin", {0, -1, 0}, 360, 0.1f);

  SceneObject& raceCanvas = makeCanvas(world, "RaceCanvas", 1);
  GamePlayUI& hud = buildHud(world, parts, raceCanvas);
  GamePause& pause = buildOutcomeScreens(world, parts);
  nameLevelWhileLoading(world, parts);
  hud.pauseScreen = pause;
  auto& background = world.createObject("BackgroundPause").addComponent<BackgroundPause>();
  background.hud = hud;
  background.pauseScreen = pause;
}

} // namespace rb::content
