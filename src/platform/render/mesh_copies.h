#pragma once

#include "platform/render/mesh.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rb::engine {

// Many copies of one of the plain shapes as a single mesh, so that a level's scenery draws in a few
// calls whatever its size. Like a road, the key names the copies and is drawn at measure: its
// object stands at `origin`, unscaled and unturned.
struct Placement {
  Vec3 position; // the copy's centre
  float yaw = 0; // (deg) about y, heading 0 facing +z
  Vec3 size{1, 1, 1};
};
struct CopiesShape {
  MeshKey key;
  Vec3 origin;
};
CopiesShape copiesShape(std::string_view mesh, const std::vector<Placement>& placements);
// Nothing for a name that is no set of copies, or whose shape is not a plain one.
std::optional<MeshData> buildCopies(std::string_view name);
inline constexpr std::string_view kCopiesPrefix = "copies ";

// `value` with `decimals` after the point, as the names of shapes drawn at measure write numbers.
void appendFixed(std::string& out, float value, int decimals);

// Reads back, one at a time, the numbers that such a name holds after its prefix, skipping the
// spaces and commas between them.
class NumberReader {
public:
  explicit NumberReader(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}
  bool next(float& value);
  bool atEnd() const { return at_ >= end_; }

private:
  const char* at_;
  const char* end_;
};

// Where a point of the unit shape lands in a copy.
Vec3 placePoint(const Placement& p, Vec3 local);

} // namespace rb::engine
