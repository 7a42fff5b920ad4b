#include "content/game_data.h"
#include "content/game_scene_parts.h"
#include "effects/ui_motion.h"
#include "front_end/camera_framing.h"
#include "front_end/car_paint.h"
#include "front_end/car_plate.h"
#include "front_end/car_table.h"
#include "front_end/color_manager.h"
#include "front_end/main_menu.h"
#include "front_end/mode_selection.h"
#include "front_end/selection_menu.h"
#include "front_end/selection_vehicle.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/renderer.h"

#include <memory>
#include <string>
#include <vector>

namespace rb::content {

namespace {

using engine::Vec3;

// The lock and the notices take the same place under the car, narrow enough to leave Previous and
// Next clear on a phone held upright.
constexpr Place kNoticePlace{anchor::bottom, {0, 214}, {320, 170}};

// A message box with an OK button that puts it away; over the lock, since it answers Buy.
SceneObject& makeMessage(World& world, SceneObject& parent, const std::string& name, const std::string& text) {
  SceneObject& box = makeBox(world, parent, name, kNoticePlace);
  box.addComponent<engine::Image>().color = {0.12f, 0.13f, 0.17f, 1};
  makeText(world, box, name + "Text", text, {anchor::top, {0, -10}, {300, 90}}, 28);
  closesOnClick(makeButton(world, box, name + "Close", "OK", {anchor::bottom, {0, 16}, {160, 56}}), box);
  box.setActive(false);
  return box;
}

std::shared_ptr<const engine::Material> look(const std::string& name, Color color) {
  return std::make_shared<const engine::Material>(engine::Material{name, color});
}

SceneObject& solid(World& world, SceneObject& parent, const std::string& name, const char* mesh, Vec3 at, Vec3 size,
                   Color color) {
  SceneObject& o = world.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(size);
  auto& r = o.addComponent<engine::Renderer>();
  r.mesh = mesh;
  r.material = look(name, color);
  return o;
}

// The room the cars turn in, and the camera that looks at them; both go with the showroom.
void buildRoom(World& world, SceneObject& room) {
  auto& air = room.addComponent<engine::Environment>();
  air.sky = {0.1f, 0.12f, 0.2f, 1};
  air.fog = {0.16f, 0.17f, 0.24f, 1};
  air.fogDistance = 70;
  air.sunDirection = {0.4f, 0.9f, -0.5f};
  air.ambient = {0.5f, 0.5f, 0.58f, 1};
  solid(world, room, "ShowroomFloor", "box", {0, -0.1f, 8}, {60, 0.2f, 60}, {0.2f, 0.21f, 0.25f, 1});
  solid(world, room, "Turntable", "sphere", {0, -0.06f, 6}, {7.5f, 0.2f, 7.5f}, {0.55f, 0.56f, 0.6f, 1});
  solid(world, room, "ShowroomWall", "box", {0, 4, 14}, {40, 8, 0.4f}, {0.28f, 0.29f, 0.36f, 1});

  SceneObject& cam = world.createObject("CameraFraming", &room);
  Vec3 eye{3.2f, 2.1f, 0.6f};
  Vec3 target{0, 0.8f, 6};
  cam.transform().setLocalPosition(eye);
  cam.transform().setLocalRotation(engine::Quat::lookRotation(target - eye));
  cam.addComponent<engine::Camera>().fieldOfView = 50;
  auto& framing = cam.addComponent<CameraFraming>();
  framing.eye = eye;
  framing.target = target;
  framing.keptShare = 0.7f; // the car and some floor round it
}

// The display cars stand on their wheels, which do not turn in the showroom.
void addDisplayWheels(World& world, SceneObject& car, const CarSpec& spec) {
  if (spec.hover) return;
  float x = spec.size.x * 0.5f - 0.15f, z = spec.size.z * 0.5f - 0.8f,
        y = -spec.size.y * 0.5f + spec.wheelRadius * 0.5f;
  for (float sx : {-1.0f, 1.0f})
    for (float sz : {-1.0f, 1.0f}) {
      SceneObject& w = world.createObject("DisplayWheel", &car);
      w.transform().setLocalPosition({sx * x, y, sz * z});
      auto& r = w.addComponent<engine::Renderer>();
      r.mesh = "wheel";
      r.meshSize = {0.3f, spec.wheelRadius * 2, spec.wheelRadius * 2};
      r.material = look("tyre", {1, 1, 1, 1});
    }
}

// Darker than the menus' grey buttons, which melt into the showroom's grey floor.
constexpr Color kShowroomButton{0.1f, 0.11f, 0.15f, 0.95f};
constexpr engine::GridCell kGarageRowCell{0, 4, 4, {200, 72}, {14, 12}, {0.5f, 0}};
constexpr engine::GridCell kModeCell{0, 3, 3, {190, 100}, {14, 14}};

// A dark backing that lets presses through to nothing it covers.
void addPlate(SceneObject& box) {
  auto& image = box.addComponent<engine::Image>();
  image.color = palette::panel;
  image.raycastTarget = false;
}

// A bar's caption, its empty track and the part filled by the figure, one row of the plate.
engine::Image& makeFigureRow(World& world, SceneObject& plate, const std::string& figure, const std::string& caption,
                             float y) {
  auto& text = makeText(world, plate, figure + "Caption", caption, {anchor::topLeft, {16, y}, {180, 30}}, 18);
  text.alignment = engine::TextAlignment::MiddleLeft;
  makeImage(world, plate, figure + "Track", {anchor::topRight, {-16, y - 7}, {190, 16}}, palette::buttonDark);
  auto& bar = makeImage(world, plate, figure + "Bar", {anchor::topRight, {-16, y - 7}, {190, 16}}, palette::gold);
  bar.type = engine::ImageType::Filled;
  return bar;
}

// The shown car's name and figures, on a plate over the showroom.
SceneObject& buildCarPlate(World& world, SceneObject& garage, SelectionMenu& menu, const std::vector<CarSpec>& cars) {
  SceneObject& plate = makeBox(world, garage, "CarPlate", {anchor::top, {0, -76}, {420, 166}});
  addPlate(plate);
  auto& shown = plate.addComponent<CarPlate>();
  shown.garage = menu;
  auto& name = makeText(world, plate, "CarName", "", {anchor::topLeft, {16, -10}, {250, 44}}, 32);
  name.alignment = engine::TextAlignment::MiddleLeft;
  shown.name = name;
  shown.speedBar = makeFigureRow(world, plate, "Speed", "SPEED", -62);
  shown.accelerationBar = makeFigureRow(world, plate, "Acceleration", "ACCELERATION", -94);
  shown.strengthBar = makeFigureRow(world, plate, "Strength", "STRENGTH", -126);
  for (const CarSpec& car : cars) shown.cars.push_back({car.name, car.topSpeed, car.acceleration, car.strength});
  return plate;
}

std::string priceLabel(int index) {
  auto price = CarTable::price(index);
  return price ? std::to_string(*price) : "FREE";
}

} // namespace

// The turntable showroom behind the garage: one display car per car index, and the paint shop.
void buildShowroom(World& world, GameSceneParts& parts) {
  SceneObject& room = world.createObject("SelectionScene");
  parts.showroom = &room;
  const auto& cars = parts.data->roster.cars;
  for (std::size_t i = 0; i < cars.size(); ++i) {
    SceneObject& car = world.createObject("DisplayCar" + std::to_string(i), &room);
    const CarSpec& spec = cars[i];
    // Standing on its wheels: the body's centre is half its height and half a wheel's radius up.
    float lift = spec.hover ? spec.size.y * 0.5f + 0.35f : (spec.size.y + spec.wheelRadius) * 0.5f;
    car.transform().setLocalPosition({0, lift, 6});
    auto& r = car.addComponent<engine::Renderer>();
    r.mesh = spec.hover ? "hovercar" : "car";
    r.meshSize = spec.size;
    r.meshStyle = spec.bodyStyle;
    r.material = look(spec.name, spec.paint);
    auto& paint = car.addComponent<CarPaint>();
    paint.carNumber = static_cast<int>(i) + 1;
    paint.ownColor = spec.paint;
    addDisplayWheels(world, car, spec);
    car.addComponent<SelectionVehicle>();
    car.setActive(false);
    parts.displayCars.push_back(&car);
  }
  buildRoom(world, room);
  auto& paint = world.createObject("PaintShop", &room).addComponent<ColorManager>();
  for (SceneObject* car : parts.displayCars) paint.cars.emplace_back(car->getComponent<CarPaint>());
  const Color banners[] = {{0.9f, 0.2f, 0.1f, 1}, {0.1f, 0.5f, 0.9f, 1}, {0.95f, 0.8f, 0.1f, 1}, {0.2f, 0.8f, 0.3f, 1}};
  for (int k = 0; k < 4; ++k) {
    solid(world, paint.object(), "Banner" + std::to_string(k + 1), "box",
          {-6.0f + 4.0f * static_cast<float>(k), 4, 13.6f}, {3, 1.6f, 0.2f}, banners[k]);
  }
}

void buildGarageScreen(World& world, GameSceneParts& parts) {
  // Up when the scene loads: the screen manager takes the garage to be the current screen. Its
  // panel is see-through so that the showroom shows behind it.
  auto& garage = makeScreen<SelectionMenu>(world, *parts.menuCanvas, "SelectionMenu",
                                           static_cast<int>(SCREEN_NAME::SELECTION_MENU), {0, 0, 0, 0});
  SceneObject& g = garage.object();
  g.getComponent<engine::Image>()->raycastTarget = false;
  addScreen(parts, garage);

  makeText(world, g, "GarageStarsCaption", "STARS", {anchor::topLeft, {30, -10}, {200, 24}}, 18);
  makeTotalText(world, g, "GarageStars", true, {anchor::topLeft, {30, -32}, {200, 40}}, 30);
  makeText(world, g, "GarageScoreCaption", "SCORE", {anchor::topRight, {-30, -10}, {240, 24}}, 18);
  countsUp(makeTotalText(world, g, "GarageScore", false, {anchor::topRight, {-30, -32}, {240, 40}}, 30));

  SceneObject& plate = buildCarPlate(world, g, garage, parts.data->roster.cars);
  for (std::size_t i = 0; i < parts.displayCars.size(); ++i) {
    garage.selectionVehicles.emplace_back(parts.displayCars[i]);
    int index = static_cast<int>(i);
    auto& price = makeText(world, plate, "Price" + std::to_string(i), priceLabel(index),
                           {anchor::topRight, {-16, -10}, {150, 44}}, 30);
    price.alignment = engine::TextAlignment::MiddleRight;
    price.color = palette::gold;
    price.object().setActive(i == 0);
    garage.VehiclePrice.emplace_back(&price.object());
  }

  // Beside the car, clear of the lock and the notices between them on any screen.
  makeButton(world, g, "PreviousButton", "Previous", {anchor::left, {16, 0}, {140, 80}}, kShowroomButton)
      .onClick.add(garage, &SelectionMenu::OnNavigatePreviousButton);
  makeButton(world, g, "NextButton", "Next", {anchor::right, {-16, 0}, {140, 80}}, kShowroomButton)
      .onClick.add(garage, &SelectionMenu::OnNavigateNextButton);

  // One row along the bottom when the screen is wide, two when it is held upright; Select comes
  // last so that it ends up at the right, where the way on is.
  SceneObject& row = makeBox(world, g, "GarageButtons", {});
  row.getComponent<engine::RectTransform>()->stretch(anchor::bottomLeft, anchor::bottomRight, {20, 24}, {-20, 200});
  int slot = 0;
  const auto rowButton = [&](const std::string& name, const std::string& label, Color color) -> engine::Button& {
    auto& b = makeButton(world, row, name, label, {anchor::center, {}, kGarageRowCell.cellSize}, color);
    engine::GridCell cell = kGarageRowCell;
    cell.index = slot++;
    b.object().getComponent<engine::RectTransform>()->cell = cell;
    return b;
  };
  rowButton("BackButton", "Back", kShowroomButton).onClick.add(garage, &SelectionMenu::OnBackButton);
  auto* paint = parts.showroom->findChild("PaintShop")->getComponent<ColorManager>();
  paint->garage = garage;
  rowButton("PaintButton", "Paint", kShowroomButton).onClick.add(*paint, &ColorManager::OnClick);
  rowButton("FreeScoreButton", "Free Score", palette::button)
      .onClick.add(garage, &SelectionMenu::OnRewardedVideoButton);
  auto& select = rowButton("SelectButton", "Select", palette::button);
  select.onClick.add(garage, &SelectionMenu::OnPlayButton);
  garage.SelectButton = select.object();

  // The Buy control lives on the lock overlay, so it is offered only for a car the player lacks.
  SceneObject& lock = makeBox(world, g, "Lock", kNoticePlace);
  lock.addComponent<engine::Image>().color = palette::panel;
  makeImage(world, lock, "LockIcon", {anchor::top, {-96, -22}, {46, 46}}, palette::danger, "lock");
  makeText(world, lock, "LockText", "LOCKED", {anchor::top, {26, -14}, {220, 60}}, 40).color = palette::danger;
  makeButton(world, lock, "BuyButton", "Buy", {anchor::bottom, {0, 16}, {200, 64}})
      .onClick.add(garage, &SelectionMenu::Buy);
  lock.setActive(false);
  garage.Lock = lock;

  // On a plate of its own, so that it reads the same over a white car as over a black one.
  const Place noticePlace{kNoticePlace.anchor, kNoticePlace.position, {kNoticePlace.size.x, 110}};
  SceneObject& notAvailable = makeBox(world, g, "NotAvailale", noticePlace);
  addPlate(notAvailable);
  makeText(world, notAvailable, "NotAvailableText", "Not available in Fight mode",
           {anchor::center, {}, {noticePlace.size.x - 32, noticePlace.size.y - 16}}, 30);
  notAvailable.setActive(false);
  garage.NotAvailale = notAvailable;
  SceneObject& notEnough = makeMessage(world, g, "NotEnoughtCoins", "Not enough score");
  notEnough.addComponent<Shake>();
  garage.NotEnoughtCoins = notEnough;
  garage.PurchasedSucceed = makeMessage(world, g, "PurchasedSucceed", "Car bought!");

  // Over the garage when it first opens after a load and whenever the main menu opens it; choosing a
  // mode puts it away.
  SceneObject& panel = makePanel(world, g, "ModePanel", palette::overlay);
  parts.mainMenu->ModePanel = panel;
  auto& modes = panel.addComponent<ModeSelection>();
  // A card of its own over the dimmed garage, so that nothing behind shows through its words.
  SceneObject& card = makeBox(world, panel, "ModeCard", {anchor::center, {0, 0}, {624, 250}});
  card.addComponent<engine::Image>().color = palette::panel;
  makeText(world, card, "ModeTitle", "CHOOSE A MODE", {anchor::top, {0, -18}, {600, 70}}, 48);
  // Three across on any screen, a phone held upright too.
  SceneObject& choices = makeBox(world, card, "ModeChoices", {});
  choices.getComponent<engine::RectTransform>()->stretch({0, 0}, {1, 1}, {10, 20}, {-10, -100});
  int choiceSlot = 0;
  const auto choice = [&](const std::string& name, const std::string& label) -> engine::Button& {
    auto& b = makeButton(world, choices, name, label, {anchor::center, {}, kModeCell.cellSize});
    engine::GridCell cell = kModeCell;
    cell.index = choiceSlot++;
    b.object().getComponent<engine::RectTransform>()->cell = cell;
    return b;
  };
  choice("FightButton", "Fight").onClick.add(modes, &ModeSelection::OnFightMode);
  choice("RaceButton", "Race").onClick.add(modes, &ModeSelection::OnRaceMode);
  choice("FreePlayButton", "Free Play").onClick.add(modes, &ModeSelection::OnFreeMode);

  g.setActive(true);
}

} // namespace rb::content
