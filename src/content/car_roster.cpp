/*
 * Reads the garage's cars, the enemies and the rival from parsed data into a roster, with one
 * reader and the same limits for all three. Problems go to the caller's fault list with no early
 * return here, so look at that list before using the roster.
 */
#include "content/car_roster.h"

#include "content/car_looks.h"

#include "platform/data/data_reader.h"

namespace rb::content {

namespace {

CarSpec readCar(engine::DataReader r) {
  CarSpec c;
  c.name = r.text("name");
  engine::Vec3 paint = r.vec3("paint");
  c.paint = {paint.x, paint.y, paint.z, 1};
  c.mass = r.number("mass", 300, 5000);
  c.topSpeed = r.number("topSpeed", 10, 80);
  c.acceleration = r.number("acceleration", 2, 20);
  c.grip = r.number("grip", 0.5f, 3);
  c.steerAngle = r.number("steerAngle", 10, 45);
  c.strength = r.number("strength", 0, 1);
  c.size = r.vec3("size");
  // The limits are inclusive: a width of exactly 1 or 4 passes, 0.9 is a fault.
  if (c.size.x < 1 || c.size.y < 0.5f || c.size.z < 2 || c.size.x > 4 || c.size.y > 3 || c.size.z > 8) {
    r.fault("size: expected a width of 1 to 4, a height of 0.5 to 3 and a length of 2 to 8 metres");
  }
  c.wheelRadius = r.number("wheelRadius", 0.2f, 0.8f);
  c.hover = r.flag("hover", false);
  std::string t = r.text("transmission", "gearbox");
  // Only "cvt" sets the field; otherwise it keeps the value CarSpec starts with.
  if (t == "cvt") {
    c.transmission = TransmissionKind::Continuous;
  } else if (t != "gearbox") {
    r.fault("transmission: expected \"gearbox\" or \"cvt\", got \"" + t + "\"");
  }
  c.maxBoost = r.number("maxBoost", 0, 5, 1.0f);
  c.cameraDistance = r.number("cameraDistance", -2, 5, 0.0f);
  c.cameraHeight = r.number("cameraHeight", -1, 3, 0.0f);
  // Needs the name read above, so renaming a car in the data can change its look.
  c.bodyStyle = carStyleFor(c.name);
  return c;
}

} // namespace

CarRoster readCarRoster(const engine::DataValue& file, std::vector<std::string>& faults) {
  engine::DataReader root(file, "", faults);
  CarRoster roster;
  auto cars = root.list("cars");
  if (cars.size() != 21) root.fault("cars: expected the garage's 21 cars, got " + std::to_string(cars.size()));
  // Keeps the file's order, and does not depend on the count being right.
  for (auto& c : cars) roster.cars.push_back(readCar(c));
  auto enemies = root.list("enemies");
  if (enemies.size() != 4) root.fault("enemies: expected 4 enemy cars, got " + std::to_string(enemies.size()));
  for (auto& e : enemies) roster.enemies.push_back(readCar(e));
  roster.rival = readCar(root.object("rival"));
  return roster;
}

} // namespace rb::content
