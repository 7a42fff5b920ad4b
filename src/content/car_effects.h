#pragma once

#include "content/car_roster.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace rb::content {

// What a car shows of its damage, hits and wheels: the particle emitters under an "Effects" child
// and the feedback component on the car that drives them.
void addCarEffects(engine::World& world, engine::SceneObject& car, const CarSpec& spec);

} // namespace rb::content
