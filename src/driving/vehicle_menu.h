#pragma once

#include "driving/motor.h"
#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/vehicle/stunt_detector.h"
#include "platform/vehicle/transmission.h"
#include "platform/vehicle/vehicle_root.h"

namespace rb {

// The HUD's driving readout for the player's car: speed in MPH, gear ("R", "N", "3rd") or
// ratio ("1.50:1"), engine and boost meters.
class VehicleMenu : public engine::Component {
private:
  engine::Ref<engine::SceneObject> newVehicle; // the car tagged "Player"

public:
  engine::Ref<engine::Text> speedText;
  engine::Ref<engine::Text> gearText;
  engine::Ref<engine::Slider> rpmMeter;   // 0..1
  engine::Ref<engine::Slider> boostMeter; // 0..1
  engine::Ref<engine::VehicleRoot> vp;

private:
  engine::Ref<Motor> engine;
  engine::Ref<engine::Transmission> trans;
  engine::Ref<engine::GearboxTransmission> gearbox;
  engine::Ref<engine::ContinuousTransmission> varTrans;
  // Not read by the readout.
  engine::Ref<engine::StuntDetector> stunter;
  [[maybe_unused]] float stuntEndTime = -1;
  engine::Ref<engine::Component> propertySetter;

public:
  static constexpr float kMilesPerHourPerUnit = 2.23694f; // a unit is a metre

  // Finds the player's car and its parts; also the first-frame step.
  void onFirstFrame() override;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

protected:
  void onFrame() override;
};

} // namespace rb
