#include "content/game_data.h"
#include "content/game_scene_parts.h"
#include "effects/ui_motion.h"
#include "front_end/car_paint.h"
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

namespace rb::content {

namespace {

using engine::Vec3;

// A message box with an OK button that puts it away.
SceneObject& makeMessage(World& world, SceneObject& parent, const std::string& name, const std::string& text) {
  SceneObject& box = makeBox(world, parent, name, {anchor::center, {0, 40}, {560, 200}});
  box.addComponent<engine::Image>().color = palette::panel;
  makeText(world, box, name + "Text", text, {anchor::top, {0, -20}, {520, 90}}, 30);
  closesOnClick(makeButton(world, box, name + "Close", "OK", {anchor::bottom, {0, 20}, {160, 60}}), box);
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

  SceneObject& cam = world.createObject("ShowroomCamera", &room);
  Vec3 eye{3.2f, 2.1f, 0.6f};
  cam.transform().setLocalPosition(eye);
  cam.transform().setLocalRotation(engine::Quat::lookRotation(Vec3{0, 0.8f, 6} - eye));
  cam.addComponent<engine::Camera>().fieldOfView = 50;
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

  makeTotalText(world, g, "GarageStars", true, {anchor::topLeft, {40, -30}, {220, 50}}, 32);
  countsUp(makeTotalText(world, g, "GarageScore", false, {anchor::topRight, {-40, -30}, {260, 50}}, 32));

  makeButton(world, g, "PreviousButton", "Previous", {anchor::left, {30, 0}, {180, 90}}, palette::buttonDark)
      .onClick.add(garage, &SelectionMenu::OnNavigatePreviousButton);
  makeButton(world, g, "NextButton", "Next", {anchor::right, {-30, 0}, {180, 90}}, palette::buttonDark)
      .onClick.add(garage, &SelectionMenu::OnNavigateNextButton);
  makeButton(world, g, "BackButton", "Back", {anchor::bottomLeft, {30, 30}, {180, 70}}, palette::buttonDark)
      .onClick.add(garage, &SelectionMenu::OnBackButton);
  makeButton(world, g, "FreeScoreButton", "Free Score", {anchor::bottomRight, {-30, 30}, {220, 70}})
      .onClick.add(garage, &SelectionMenu::OnRewardedVideoButton);
  auto* paint = parts.showroom->findChild("PaintShop")->getComponent<ColorManager>();
  paint->garage = garage;
  makeButton(world, g, "PaintButton", "Paint", {anchor::bottomRight, {-30, 120}, {220, 70}}, palette::buttonDark)
      .onClick.add(*paint, &ColorManager::OnClick);

  for (std::size_t i = 0; i < parts.displayCars.size(); ++i) {
    garage.selectionVehicles.emplace_back(parts.displayCars[i]);
    int index = static_cast<int>(i);
    auto& price =
        makeText(world, g, "Price" + std::to_string(i), priceLabel(index), {anchor::bottom, {0, 130}, {300, 50}}, 34);
    price.color = palette::gold;
    price.object().setActive(i == 0);
    garage.VehiclePrice.emplace_back(&price.object());
  }

  auto& select = makeButton(world, g, "SelectButton", "Select", {anchor::bottom, {0, 40}, {300, 80}});
  select.onClick.add(garage, &SelectionMenu::OnPlayButton);
  garage.SelectButton = select.object();

  // The Buy control lives on the lock overlay, so it is offered only for a car the player lacks.
  SceneObject& lock = makeBox(world, g, "Lock", {anchor::center, {0, -40}, {420, 220}});
  lock.addComponent<engine::Image>().color = {0, 0, 0, 0.55f};
  makeText(world, lock, "LockText", "LOCKED", {anchor::top, {24, -20}, {300, 70}}, 44).color = palette::danger;
  makeImage(world, lock, "LockIcon", {anchor::top, {-128, -28}, {54, 54}}, palette::danger, "lock");
  makeButton(world, lock, "BuyButton", "Buy", {anchor::bottom, {0, 20}, {220, 70}})
      .onClick.add(garage, &SelectionMenu::Buy);
  lock.setActive(false);
  garage.Lock = lock;

  SceneObject& notAvailable =
      makeText(world, g, "NotAvailale", "Not available in Fight mode", {anchor::center, {0, -40}, {640, 80}}, 34)
          .object();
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
  makeText(world, panel, "ModeTitle", "CHOOSE A MODE", {anchor::top, {0, -80}, {800, 90}}, 56);
  // Narrow enough that all three fit across a phone held upright.
  makeButton(world, panel, "FightButton", "Fight", {anchor::center, {-215, 0}, {200, 100}})
      .onClick.add(modes, &ModeSelection::OnFightMode);
  makeButton(world, panel, "RaceButton", "Race", {anchor::center, {0, 0}, {200, 100}})
      .onClick.add(modes, &ModeSelection::OnRaceMode);
  makeButton(world, panel, "FreePlayButton", "Free Play", {anchor::center, {215, 0}, {200, 100}})
      .onClick.add(modes, &ModeSelection::OnFreeMode);

  g.setActive(true);
}

} // namespace rb::content
