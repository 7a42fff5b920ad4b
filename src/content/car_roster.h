#pragma once

#include "platform/engine/math.h"
#include "platform/ui/ui_types.h"

#include <string>
#include <vector>

namespace rb::engine {
class DataValue;
}

namespace rb::content {

enum class TransmissionKind { Gearbox, Continuous };

// How one car is built and drives; read from assets/cars.json.
struct CarSpec {
  std::string name;
  engine::Color paint;
  float mass = 1200;                   // (kg)
  float topSpeed = 32;                 // (m/s)
  float acceleration = 8;              // (m/s²) at low speed
  float grip = 1.4f;                   // tyre friction coefficient, front; the rear has a little less
  float steerAngle = 32;               // (deg) at a standstill
  float strength = 0.3f;               // resistance to damage, 0..1
  engine::Vec3 size{1.9f, 1.2f, 4.2f}; // body width, height, length (m)
  float wheelRadius = 0.38f;           // (m)
  bool hover = false;
  TransmissionKind transmission = TransmissionKind::Gearbox;
  float maxBoost = 1;
  float cameraDistance = 0; // (m) added to the chase camera's distance
  float cameraHeight = 0;   // (m) added to its height
  int bodyStyle = 0;        // which body the car is drawn with, from its name
};

struct CarRoster {
  std::vector<CarSpec> cars;    // the garage's 21, in garage order
  std::vector<CarSpec> enemies; // the fight enemies of levels 1, 2, 3 and 4 onward
  CarSpec rival;                // the race's rival
};

// Reads the roster from the parsed file; every fault is added to `faults`, naming its field.
CarRoster readCarRoster(const engine::DataValue& file, std::vector<std::string>& faults);

} // namespace rb::content
