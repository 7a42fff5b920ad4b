#pragma once

#include "platform/render/mesh.h"

namespace rb::engine {

// The body styles of the "car" mesh: MeshKey.style % kCarBodyCount picks one, and the bits of
// style / kCarBodyCount add the trims below.
enum class CarBody {
  Sedan,
  Hatchback,
  Pickup,
  Sports,
  Muscle,
  Van,
  Buggy,
  OffRoader,
  Wedge,    // a low racer rising from a blade of a nose to a high tail
  CabOver,  // a truck: the cab over the front wheels, a box behind it
  Jeep,     // open top under a roll cage, flat windscreen, spare wheel on the deck
  Wagon,    // a long roof to a square tail, rails on it
  Monster,  // a pickup lifted clear above its wheels on a bare chassis
  Roadster, // no roof: a low screen, two seats and their hoops
  Beetle,   // round nose, round roof, round tail
  Armoured, // sloped plates, slit windows and a turret
};
inline constexpr int kCarBodyCount = 16;

// A rear wing; on the working bodies (pickup, van, off-roader) a bar of lamps on the roof instead.
inline constexpr int kTrimWing = 1;
// A longer cabin: steeper windscreen, the roof running further back.
inline constexpr int kTrimLongCabin = 2;
// Twin white stripes over nose, hood, roof and deck.
inline constexpr int kTrimStripes = 4;

constexpr int carStyle(CarBody body, int trims) { return static_cast<int>(body) + kCarBodyCount * trims; }

// The "hovercar" mesh: style % 2 picks twin side pods (0) or a single broad dart (1); this bit of
// the style adds a tail fin.
inline constexpr int kHoverTailFin = 2;

// Car bodies built to fill `size` (x width, y height, z length), centred on the origin and facing
// +z. The wheels are objects of their own: the arches leave room for wheels of radius up to
// 0.35 x height and width 0.3 at x ±(width/2 - 0.15), z ±(length/2 - 0.8), y -height/2 + radius/2.
MeshData buildCarBody(Vec3 size, int style);
// The hovercar's pads glow under the body where a car's wheels would be.
MeshData buildHoverBody(Vec3 size, int style);
// The "marker" mesh floating over an opponent: a cone pointing down at it, in the unit box
// (tip at the bottom), with a ring round its top so it reads from above as well as from behind.
MeshData buildMarker();

} // namespace rb::engine
