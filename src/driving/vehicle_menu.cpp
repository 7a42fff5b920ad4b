/*
 * Looks up the player's car and its parts once, then copies their state into the texts and meters
 * each frame. Each widget and part is tested separately, so a HUD with only some of them set up
 * still shows the rest; without a vehicle root nothing is updated.
 */
#include "driving/vehicle_menu.h"

#include "platform/engine/world.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace rb {

namespace {

// As a driver says it: R, N, 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th, 21st.
std::string gearName(int index) {
  if (index == 0) return "R";
  if (index == 1) return "N";
  // Indices 0 and 1 are reverse and neutral, so index 2 is first gear.
  const int gear = index - 1;
  const int tens = gear % 100 / 10, units = gear % 10;
  // The tens digit is tested first: gear 12 gives "12th", while 21 falls through to "21st".
  const char* suffix = tens == 1 || units == 0 || units > 3 ? "th" : units == 1 ? "st" : units == 2 ? "nd" : "rd";
  return std::to_string(gear) + suffix;
}

std::string twoDecimals(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

} // namespace

void VehicleMenu::remapRefs(const engine::RefRemap& remap) {
  remap(newVehicle);
  remap(speedText);
  remap(gearText);
  remap(rpmMeter);
  remap(boostMeter);
  remap(vp);
  remap(engine);
  remap(trans);
  remap(gearbox);
  remap(varTrans);
  remap(stunter);
  remap(propertySetter);
}

void VehicleMenu::onFirstFrame() {
  newVehicle = world().findWithTag("Player");
  engine::SceneObject* car = newVehicle.get();
  vp = car ? car->getComponent<engine::VehicleRoot>() : nullptr;
  trans = car ? car->getComponentInChildren<engine::Transmission>() : nullptr;
  gearbox = dynamic_cast<engine::GearboxTransmission*>(trans.get());
  // At most one of gearbox and varTrans is set, which decides whether the text shows a gear or a
  // ratio.
  varTrans = gearbox ? nullptr : dynamic_cast<engine::ContinuousTransmission*>(trans.get());
  engine = car ? car->getComponentInChildren<Motor>() : nullptr;
}

void VehicleMenu::onFrame() {
  if (!vp) return;
  if (speedText) {
    // Uses the length of the velocity, so reversing also reads positive: 20 m/s is 44.74, shown as
    // "45 MPH".
    long mph = std::lround(vp->velocity().length() * kMilesPerHourPerUnit);
    speedText->text = std::to_string(mph) + " MPH";
  }

  if (trans && gearText) {
    if (gearbox) {
      gearText->text = gearName(gearbox->currentGear());
    } else if (varTrans) {
      gearText->text = twoDecimals(varTrans->currentRatio()) + ":1";
    }
  }

  if (engine) {
    float range = engine->maxPitch - engine->minPitch;
    // With no pitch range set up the load has no scale to show against.
    if (rpmMeter && range != 0) rpmMeter->setValue(engine->targetPitch / range);
    // With no boost capacity the meter keeps its last value, which also avoids dividing by zero.
    if (boostMeter && engine->maxBoost > 0) boostMeter->setValue(engine->boost / engine->maxBoost);
  }
}

} // namespace rb
