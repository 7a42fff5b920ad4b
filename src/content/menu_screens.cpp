#include "advertising/cross_promo.h"
#include "content/game_data.h"
#include "content/game_scene_parts.h"
#include "front_end/level_selection.h"
#include "front_end/loading_screen.h"
#include "front_end/main_menu.h"
#include "front_end/settings_menu.h"
#include "game_flow/data_manager.h"

#include <string>

namespace rb::content {

namespace {

void buildMainMenu(World& world, GameSceneParts& parts) {
  auto& menu = makeScreen<MainMenu>(world, *parts.menuCanvas, "MainMenu", static_cast<int>(SCREEN_NAME::MAIN_MENU));
  SceneObject& m = menu.object();
  addScreen(parts, menu);
  parts.mainMenu = &menu;
  slidesIn(m);
  makeText(world, m, "MainMenuTitle", "ROAD BRAWL", {anchor::top, {0, -50}, {900, 130}}, 88).color = palette::button;
  makeText(world, m, "StarsCaption", "STARS", {anchor::topLeft, {40, -20}, {220, 30}}, 20);
  makeTotalText(world, m, "MainMenuStars", true, {anchor::topLeft, {40, -50}, {220, 50}}, 36);
  makeText(world, m, "ScoreCaption", "SCORE", {anchor::topRight, {-40, -20}, {260, 30}}, 20);
  countsUp(makeTotalText(world, m, "MainMenuScore", false, {anchor::topRight, {-40, -50}, {260, 50}}, 36));
  makeButton(world, m, "PlayButton", "Play", {anchor::center, {0, 40}, {340, 84}})
      .onClick.add(menu, &MainMenu::OnPlayButton);
  makeButton(world, m, "SettingsButton", "Settings", {anchor::center, {0, -60}, {340, 72}}, palette::buttonDark)
      .onClick.add(menu, &MainMenu::OnSettingsButton);
  makeButton(world, m, "ExitButton", "Exit", {anchor::center, {0, -150}, {340, 72}}, palette::buttonDark)
      .onClick.add(menu, &MainMenu::OnExitButton);
  const StoreLinks& links = parts.data->links;
  menu.rateUsAddress = links.rateUs;
  menu.moreGamesAddress = links.moreGames;
  makeButton(world, m, "RateUsButton", "Rate Us", {anchor::bottomLeft, {40, 40}, {220, 64}}, palette::buttonDark)
      .onClick.add(menu, &MainMenu::OnRateUsButton);
  makeButton(world, m, "MoreGamesButton", "More Games", {anchor::bottomRight, {-40, 40}, {220, 64}},
             palette::buttonDark)
      .onClick.add(menu, &MainMenu::OnMoreGamesButton);
  // The maker's other games.
  SceneObject& promo = makeBox(world, m, "CrossPromo", {anchor::bottom, {0, 40}, {560, 64}});
  auto& cross = promo.addComponent<CrossPromo>();
  cross.promoAAddress = links.promoA;
  cross.promoBAddress = links.promoB;
  cross.promoCAddress = links.promoC;
  makeButton(world, promo, "PromoA", "Rally", {anchor::left, {0, 0}, {176, 60}}, palette::buttonDark)
      .onClick.add(cross, &CrossPromo::OpenPromoA);
  makeButton(world, promo, "PromoB", "Derby", {anchor::center, {0, 0}, {176, 60}}, palette::buttonDark)
      .onClick.add(cross, &CrossPromo::OpenPromoB);
  makeButton(world, promo, "PromoC", "Stunts", {anchor::right, {0, 0}, {176, 60}}, palette::buttonDark)
      .onClick.add(cross, &CrossPromo::OpenPromoC);

  // The run's cash counter; nothing in the game adds to it.
  auto& data = world.createObject("DataManager").addComponent<DataManager>();
  auto& cash = makeText(world, m, "CashText", "0", {anchor::bottom, {0, 20}, {200, 40}}, 24);
  cash.object().setActive(false);
  data.CashText = cash;
}

void buildLevelSelection(World& world, GameSceneParts& parts) {
  auto& levels = makeScreen<LevelSelection>(world, *parts.menuCanvas, "LevelSelection",
                                            static_cast<int>(SCREEN_NAME::LEVEL_SELECTION));
  SceneObject& s = levels.object();
  addScreen(parts, levels);
  slidesIn(s);
  makeText(world, s, "LevelSelectTitle", "CHOOSE A LEVEL", {anchor::top, {0, -40}, {800, 90}}, 56);
  makeTotalText(world, s, "LevelSelectStars", true, {anchor::topLeft, {40, -40}, {220, 50}}, 32);
  countsUp(makeTotalText(world, s, "LevelSelectScore", false, {anchor::topRight, {-40, -40}, {260, 50}}, 32));
  for (int n = 1; n <= 10; ++n) {
    int column = (n - 1) % 5;
    int row = (n - 1) / 5;
    Place at{anchor::center,
             {-440.0f + 220.0f * static_cast<float>(column), 90.0f - 190.0f * static_cast<float>(row)},
             {180, 150}};
    auto& button = makeButton(world, s, "LevelButton" + std::to_string(n), std::to_string(n), at);
    button.onClick.add(levels, [n](LevelSelection& l) { l.OnLevelButton(n); });
    SceneObject& b = button.object();
    // Children in this order: the label, a badge, the lock overlay (third child) and the stars.
    makeImage(world, b, "Badge", {anchor::top, {0, -8}, {60, 8}}, palette::gold);
    SceneObject& lock = makePanel(world, b, "LevelLock" + std::to_string(n), {0.05f, 0.05f, 0.08f, 0.9f});
    makeImage(world, lock, "LockIcon", {anchor::center, {0, 12}, {64, 64}}, palette::danger, "lock");
    makeText(world, lock, "LevelLockText", "LOCKED", {anchor::center, {0, -42}, {170, 30}}, 20).color = palette::danger;
    lock.setActive(n != 1); // the first level is always open; unlocking only ever removes the others' locks
    SceneObject& stars = makeBox(world, b, "Stars", {anchor::bottom, {0, 8}, {150, 36}});
    for (int k = 1; k <= 3; ++k) {
      auto& star =
          makeImage(world, stars, "LevelStar" + std::to_string(n) + "_" + std::to_string(k),
                    {anchor::bottomLeft, {static_cast<float>(k - 1) * 52.0f, 0}, {44, 36}}, palette::gold, "star");
      star.object().setActive(false);
    }
    levels.locks.emplace_back(b);
  }
  makeButton(world, s, "BackButton", "Back", {anchor::bottomLeft, {30, 30}, {180, 70}}, palette::buttonDark)
      .onClick.add(levels, &LevelSelection::OnBackButton);
}

void buildLoadingScreen(World& world, GameSceneParts& parts) {
  auto& loading = makeScreen<LoadingScreen>(world, *parts.menuCanvas, "LoadingScreen",
                                            static_cast<int>(SCREEN_NAME::LOADING), {0.03f, 0.03f, 0.05f, 1});
  addScreen(parts, loading);
  SceneObject& l = loading.object();
  makeText(world, l, "LoadingText", "Loading...", {anchor::center, {0, 60}, {600, 80}}, 48);
  makeImage(world, l, "LoadingFrame", {anchor::center, {0, -40}, {720, 36}}, palette::buttonDark);
  auto& bar = makeImage(world, l, "LoadingBar", {anchor::center, {0, -40}, {712, 28}}, palette::button);
  bar.type = engine::ImageType::Filled;
  bar.setFillAmount(0);
  loading.loadingBar = bar;
}

// A button that names a setting and shows its current value underneath.
engine::Button& makeSettingButton(World& world, SceneObject& parent, const std::string& caption,
                                  const std::string& valueName, float y, engine::Ref<engine::Text>& value) {
  auto& button =
      makeButton(world, parent, caption + "Button", caption, {anchor::center, {0, y}, {420, 90}}, palette::buttonDark);
  button.object().findChild("Label")->getComponent<engine::RectTransform>()->place(anchor::top, {0, -6}, {420, 44});
  auto& text = makeText(world, button.object(), valueName, "", {anchor::bottom, {0, 6}, {420, 40}}, 24);
  text.color = palette::gold;
  value = text;
  return button;
}

void buildSettings(World& world, GameSceneParts& parts) {
  auto& settings =
      makeScreen<SettingsMenu>(world, *parts.menuCanvas, "SettingsMenu", static_cast<int>(SCREEN_NAME::SETTINGS));
  addScreen(parts, settings);
  SceneObject& s = settings.object();
  slidesIn(s);
  makeText(world, s, "SettingsTitle", "SETTINGS", {anchor::top, {0, -40}, {600, 90}}, 56);
  makeSettingButton(world, s, "Sound", "SoundText", 170, settings.soundText)
      .onClick.add(settings, &SettingsMenu::OnSoundButton);
  makeSettingButton(world, s, "Music", "MusicText", 60, settings.musicText)
      .onClick.add(settings, &SettingsMenu::OnMusicButton);
  makeSettingButton(world, s, "Controls", "ControllerText", -50, settings.controllerText)
      .onClick.add(settings, &SettingsMenu::OnControlsButton);
  makeSettingButton(world, s, "Difficulty", "ModeText", -160, settings.modeText)
      .onClick.add(settings, &SettingsMenu::OnModeButton);
  makeButton(world, s, "MenuButton", "Menu", {anchor::bottomLeft, {30, 30}, {180, 70}}, palette::buttonDark)
      .onClick.add(settings, &SettingsMenu::OnMenuButton);
}

} // namespace

void buildMenuScreens(World& world, GameSceneParts& parts) {
  buildMainMenu(world, parts);
  buildLevelSelection(world, parts);
  buildLoadingScreen(world, parts);
  buildSettings(world, parts);
}

} // namespace rb::content
