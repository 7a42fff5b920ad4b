/*
 * Holds the fixed tables of scenery kinds and surfaces, and the lookups that turn names into their
 * entries. Each kind points at collider boxes kept in static arrays here, so the pointers and
 * references handed out stay valid while the program runs. The name lists are built from the same
 * tables the lookups search, so the two cannot drift apart.
 */
#include "content/level_scenery.h"

#include <array>

namespace rb::content {

namespace {

using engine::Surface;

// Boxes are fractions of the kind's size about its middle, so y = -0.5 is the foot. This one spans
// -0.32 ± 0.18, or -0.5 to -0.14: on an 8 m tree, the lowest 2.88 m.
constexpr UnitBox kTrunk[] = {{{0, -0.32f, 0}, {0.14f, 0.36f, 0.14f}}};
constexpr UnitBox kPineTrunk[] = {{{0, -0.4f, 0}, {0.16f, 0.2f, 0.16f}}};
constexpr UnitBox kRock[] = {{{0, -0.05f, 0}, {0.75f, 0.9f, 0.75f}}};
constexpr UnitBox kWhole[] = {{{0, 0, 0}, {1, 1, 1}}};
constexpr UnitBox kTyres[] = {{{0, 0, 0}, {0.9f, 1, 0.9f}}};
constexpr UnitBox kPole[] = {{{0, 0, 0}, {0.14f, 1, 0.14f}}};
// The inner faces lie at ±0.4, which leaves 16 m clear between the pillars of a 20 m gantry.
constexpr UnitBox kPillars[] = {{{-0.45f, 0, 0}, {0.1f, 1, 1}}, {{0.45f, 0, 0}, {0.1f, 1, 1}}};
constexpr UnitBox kPosts[] = {{{-0.48f, 0, 0}, {0.04f, 1, 1}}, {{0.48f, 0, 0}, {0.04f, 1, 1}}};

const SceneryKind kKinds[] = {
    {"tree", "tree", {5, 8, 5}, {0.25f, 0.5f, 0.2f, 1}, Surface::Plain, kTrunk},
    {"pine", "pine", {4, 10, 4}, {0.13f, 0.35f, 0.2f, 1}, Surface::Plain, kPineTrunk},
    {"rock", "rock", {4, 2.5f, 4}, {0.5f, 0.47f, 0.44f, 1}, Surface::Plain, kRock},
    {"tyres", "tyres", {1.4f, 1.2f, 1.4f}, {0.9f, 0.9f, 0.9f, 1}, Surface::Plain, kTyres},
    {"container", "container", {2.5f, 2.6f, 6.1f}, {0.7f, 0.25f, 0.15f, 1}, Surface::Metal, kWhole},
    {"building", "building", {14, 10, 12}, {0.62f, 0.6f, 0.56f, 1}, Surface::Concrete, kWhole},
    {"lamp", "lamp", {1.2f, 8, 1.2f}, {0.5f, 0.5f, 0.52f, 1}, Surface::Plain, kPole},
    {"crowd", "crowd", {16, 5, 6}, {0.55f, 0.56f, 0.58f, 1}, Surface::Concrete, kWhole},
};
// Kept out of kKinds, so findSceneryKind returns null for "gantry" and "arch" and sceneryKindNames
// omits them.
const SceneryKind kGantry{"gantry", "gantry", {20, 7, 1.6f}, {0.85f, 0.15f, 0.1f, 1}, Surface::Metal, kPillars};
const SceneryKind kArch{"arch", "arch", {20, 6, 0.6f}, {0.95f, 0.75f, 0.1f, 1}, Surface::Metal, kPosts};

constexpr std::pair<std::string_view, Surface> kSurfaces[] = {
    {"plain", Surface::Plain}, {"asphalt", Surface::Asphalt}, {"concrete", Surface::Concrete},
    {"dirt", Surface::Dirt},   {"sand", Surface::Sand},       {"grass", Surface::Grass},
    {"snow", Surface::Snow},   {"ice", Surface::Ice},         {"metal", Surface::Metal}};

} // namespace

// Matches the whole name, case included; the first entry wins, so names in the table must be
// unique.
const SceneryKind* findSceneryKind(std::string_view name) {
  for (const SceneryKind& k : kKinds) {
    if (k.name == name) return &k;
  }
  return nullptr;
}

std::string sceneryKindNames() {
  std::string out;
  for (const SceneryKind& k : kKinds) out += (out.empty() ? "" : ", ") + std::string(k.name);
  return out;
}

const SceneryKind& gantryKind() { return kGantry; }
const SceneryKind& archKind() { return kArch; }

// An unknown name gives an empty optional rather than Plain, so a caller can tell it from "plain".
std::optional<engine::Surface> surfaceNamed(std::string_view name) {
  for (auto [n, s] : kSurfaces) {
    if (n == name) return s;
  }
  return std::nullopt;
}

std::string surfaceNames() {
  std::string out;
  for (auto [n, s] : kSurfaces) out += (out.empty() ? "" : ", ") + std::string(n);
  return out;
}

} // namespace rb::content
