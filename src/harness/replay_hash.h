#pragma once

#include "platform/engine/state_hasher.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rb::engine {
class World;
}

namespace rb::harness {

using engine::StateHasher;

// What a replay compares: the scene, the frame count, game and real time, the time scale, every
// scene object (name, own active flag, local transform, number of children, in scene order), the
// game state of every GameManager, the physics state and every stored entry. Reads only.
std::uint64_t stateHash(engine::World& world);

std::string hashText(std::uint64_t hash); // 16 hex digits

} // namespace rb::harness
