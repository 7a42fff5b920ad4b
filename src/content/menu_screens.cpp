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

// Five across on any screen held sideways, three and two on one held upright.
constexpr engine::GridCell kStoreRowCell{0, 5, 5, {186, 62}, {14, 12}, {0.5f, 0}};

void buildMainMenu(World& world, GameSceneParts& parts) {
  auto& menu = makeScreen<MainMenu>(world, *parts.menuCanvas, "MainMenu", static_cast<int>(SCREEN_NAME::MAIN_MENU));
  SceneObject& m = menu.object();
  addScreen(parts, menu);
  parts.mainMenu = &menu;
  slidesIn(m);
  // The totals take the top corners and the title the row under them, so that a phone held
  // upright, narrower than the three side by side, still shows all of them whole.
  makeText(world, m, "StarsCaption", "STARS", {anchor::topLeft, {30, -16}, {200, 30}}, 20);
  makeTotalText(world, m, "MainMenuStars", true, {anchor::topLeft, {30, -44}, {200, 48}}, 36);
  makeText(world, m, "ScoreCaption", "SCORE", {anchor::topRight, {-30, -16}, {240, 30}}, 20);
  countsUp(makeTotalText(world, m, "MainMenuScore", false, {anchor::topRight, {-30, -44}, {240, 48}}, 36));
  makeText(world, m, "MainMenuTitle", "ROAD BRAWL", {anchor::top, {0, -96}, {600, 110}}, 72).color = palette::button;
  makeButton(world, m, "PlayButton", "Play", {anchor::center, {0, 30}, {340, 84}})
      .onClick.add(menu, &MainMenu::OnPlayButton);
  makeButton(world, m, "SettingsButton", "Settings", {anchor::center, {0, -66}, {340, 72}}, palette::buttonDark)
      .onClick.add(menu, &MainMenu::OnSettingsButton);
  makeButton(world, m, "ExitButton", "Exit", {anchor::center, {0, -154}, {340, 72}}, palette::buttonDark)
      .onClick.add(menu, &MainMenu::OnExitButton);
  const StoreLinks& links = parts.data->links;
  menu.rateUsAddress = links.rateUs;
  menu.moreGamesAddress = links.moreGames;
  // The store's buttons and the maker's other games share one row along the bottom, which wraps
  // into two where the screen is too narrow for five across.
  SceneObject& promo = makeBox(world, m, "CrossPromo", {});
  promo.getComponent<engine::RectTransform>()->stretch(anchor::bottomLeft, anchor::bottomRight, {20, 24}, {-20, 184});
  auto& cross = promo.addComponent<CrossPromo>();
  cross.promoAAddress = links.promoA;
  cross.promoBAddress = links.promoB;
  cross.promoCAddress = links.promoC;
  int slot = 0;
  const auto rowButton = [&](const std::string& name, const std::string& label) -> engine::Button& {
    auto& b = makeButton(world, promo, name, label, {anchor::center, {}, kStoreRowCell.cellSize}, palette::buttonDark);
    engine::GridCell cell = kStoreRowCell;
    cell.index = slot++;
    b.object().getComponent<engine::RectTransform>()->cell = cell;
    return b;
  };
  rowButton("RateUsButton", "Rate Us").onClick.add(menu, &MainMenu::OnRateUsButton);
  rowButton("PromoA", "Rally").onClick.add(cross, &CrossPromo::OpenPromoA);
  rowButton("PromoB", "Derby").onClick.add(cross, &CrossPromo::OpenPromoB);
  rowButton("PromoC", "Stunts").onClick.add(cross, &CrossPromo::OpenPromoC);
  rowButton("MoreGamesButton", "More Games").onClick.add(menu, &MainMenu::OnMoreGamesButton);

  // The run's cash counter; nothing in the game adds to it.
  auto& data = world.createObject("DataManager").addComponent<DataManager>();
  auto& cash = makeText(world, m, "CashText", "0", {anchor::bottom, {0, 20}, {200, 40}}, 24);
  cash.object().setActive(false);
  data.CashText = cash;
}

// A level's button with its name under it.
constexpr engine::GridCell kLevelCell{0, 10, 5, {184, 166}, {24, 14}};

void buildLevelSelection(World& world, GameSceneParts& parts) {
  auto& levels = makeScreen<LevelSelection>(world, *parts.menuCanvas, "LevelSelection",
                                            static_cast<int>(SCREEN_NAME::LEVEL_SELECTION));
  SceneObject& s = levels.object();
  addScreen(parts, levels);
  slidesIn(s);
  makeTotalText(world, s, "LevelSelectStars", true, {anchor::topLeft, {30, -20}, {200, 48}}, 32);
  countsUp(makeTotalText(world, s, "LevelSelectScore", false, {anchor::topRight, {-30, -20}, {240, 48}}, 32));
  makeText(world, s, "LevelSelectTitle", "CHOOSE A LEVEL", {anchor::top, {0, -64}, {600, 70}}, 48);
  // Five levels a row on a screen held sideways, three on one held upright; each level's name
  // under its button, outside the lock so that a locked level still says where it is.
  SceneObject& grid = makeBox(world, s, "LevelGrid", {});
  grid.getComponent<engine::RectTransform>()->stretch(anchor::bottomLeft, anchor::topRight, {20, 112}, {-20, -140});
  const auto& specs = parts.data->levels;
  for (int n = 1; n <= 10; ++n) {
    SceneObject& slot = makeBox(world, grid, "LevelSlot" + std::to_string(n), {});
    engine::GridCell cell = kLevelCell;
    cell.index = n - 1;
    slot.getComponent<engine::RectTransform>()->cell = cell;
    auto& button = makeButton(world, slot, "LevelButton" + std::to_string(n), std::to_string(n),
                              {anchor::top, {}, {kLevelCell.cellSize.x, 136}});
    button.onClick.add(levels, [n](LevelSelection& l) { l.OnLevelButton(n); });
    SceneObject& b = button.object();
    b.findChild("Label")->getComponent<engine::RectTransform>()->place(anchor::center, {0, 10}, {180, 60});
    // Children in this order: the label, a badge, the lock overlay (third child) and the stars.
    makeImage(world, b, "Badge", {anchor::top, {0, -8}, {60, 8}}, palette::gold);
    SceneObject& lock = makePanel(world, b, "LevelLock" + std::to_string(n), {0.05f, 0.05f, 0.08f, 0.9f});
    makeImage(world, lock, "LockIcon", {anchor::center, {0, 14}, {56, 56}}, palette::danger, "lock");
    makeText(world, lock, "LevelLockText", "LOCKED", {anchor::center, {0, -36}, {170, 30}}, 20).color = palette::danger;
    lock.setActive(n != 1); // the first level is always open; unlocking only ever removes the others' locks
    SceneObject& stars = makeBox(world, b, "Stars", {anchor::bottom, {0, 8}, {150, 36}});
    for (int k = 1; k <= 3; ++k) {
      auto& star =
          makeImage(world, stars, "LevelStar" + std::to_string(n) + "_" + std::to_string(k),
                    {anchor::bottomLeft, {static_cast<float>(k - 1) * 52.0f, 0}, {44, 36}}, palette::gold, "star");
      star.object().setActive(false);
    }
    levels.locks.emplace_back(b);
    const std::string title =
        static_cast<std::size_t>(n) <= specs.size() ? specs[static_cast<std::size_t>(n - 1)].name : "";
    makeText(world, slot, "LevelName" + std::to_string(n), title, {anchor::bottom, {}, {kLevelCell.cellSize.x, 28}}, 18)
        .color = palette::gold;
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

// Two by two on a screen held sideways, one above another on one held upright.
constexpr engine::GridCell kSettingCell{0, 4, 2, {420, 90}, {24, 18}};

// A button that names a setting and shows its current value underneath; `slot` is its place in
// the settings' grid.
engine::Button& makeSettingButton(World& world, SceneObject& grid, const std::string& caption,
                                  const std::string& valueName, int slot, engine::Ref<engine::Text>& value) {
  auto& button = makeButton(world, grid, caption + "Button", caption, {anchor::center, {}, kSettingCell.cellSize},
                            palette::buttonDark);
  engine::GridCell cell = kSettingCell;
  cell.index = slot;
  button.object().getComponent<engine::RectTransform>()->cell = cell;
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
  SceneObject& grid = makeBox(world, s, "SettingsGrid", {});
  grid.getComponent<engine::RectTransform>()->stretch(anchor::bottomLeft, anchor::topRight, {20, 112}, {-20, -140});
  makeSettingButton(world, grid, "Sound", "SoundText", 0, settings.soundText)
      .onClick.add(settings, &SettingsMenu::OnSoundButton);
  makeSettingButton(world, grid, "Music", "MusicText", 1, settings.musicText)
      .onClick.add(settings, &SettingsMenu::OnMusicButton);
  makeSettingButton(world, grid, "Controls", "ControllerText", 2, settings.controllerText)
      .onClick.add(settings, &SettingsMenu::OnControlsButton);
  makeSettingButton(world, grid, "Difficulty", "ModeText", 3, settings.modeText)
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
