#pragma once

#include <string>

namespace rb::content {

// The mesh style that gives a car of cars.json (garage, enemies, rival) its own look, for whichever
// mesh its hover flag picks ("car" or "hovercar"). Other names get a style made from their letters,
// the same on every run.
int carStyleFor(const std::string& carName);

} // namespace rb::content
