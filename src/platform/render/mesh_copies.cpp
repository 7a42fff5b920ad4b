/*
 * Packs a list of placed copies into a mesh key's name and builds the merged mesh back from that
 * name alone. copiesShape writes seven numbers per copy, relative to the middle of the whole set,
 * and buildCopies reads them in the same order through NumberReader, putting the unit shape's
 * vertices through placePoint. Writer and reader must change together.
 */
#include "platform/render/mesh_copies.h"

#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace rb::engine {

void appendFixed(std::string& out, float value, int decimals) {
  char buf[32];
  auto [end, error] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  // If the text does not fit the buffer, nothing is appended.
  out.append(buf, error == std::errc{} ? end : buf);
}

// Scales, then turns, then moves; another order would skew turned copies. With size (2, 1, 4) and
// yaw 90, the local point (0, 0, 0.5) becomes (0, 0, 2) and lands 2 to the +x side of the centre.
Vec3 placePoint(const Placement& p, Vec3 local) {
  const float h = p.yaw * kDegToRad, c = std::cos(h), s = std::sin(h);
  const Vec3 v = scale(local, p.size);
  return p.position + Vec3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

CopiesShape copiesShape(std::string_view mesh, const std::vector<Placement>& placements) {
  CopiesShape out;
  if (placements.empty()) return out;
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const Placement& p : placements) {
    // A turned copy reaches at most its half diagonal from its centre on x and z.
    const float reach = 0.5f * std::hypot(p.size.x, p.size.z);
    lo = {std::min(lo.x, p.position.x - reach), std::min(lo.y, p.position.y - 0.5f * p.size.y),
          std::min(lo.z, p.position.z - reach)};
    hi = {std::max(hi.x, p.position.x + reach), std::max(hi.y, p.position.y + 0.5f * p.size.y),
          std::max(hi.z, p.position.z + reach)};
  }
  out.origin = (lo + hi) * 0.5f;
  std::string name = std::string(kCopiesPrefix) + std::string(mesh);
  name.reserve(name.size() + placements.size() * 48);
  for (const Placement& p : placements) {
    // Measured from the set's own middle, so the name describes the layout and not where it
    // stands; the caller puts the object at `origin`.
    const Vec3 q = p.position - out.origin;
    const float values[7] = {q.x, q.y, q.z, p.yaw, p.size.x, p.size.y, p.size.z};
    for (int i = 0; i < 7; ++i) {
      // A space starts each copy and commas part its numbers, as in "copies box
      // 1.00,0.00,-2.00,90.0,3.00,1.00,4.00". The first space after the shape's name is where
      // buildCopies splits.
      name += i == 0 ? ' ' : ',';
      appendFixed(name, values[i], i == 3 ? 1 : 2);
    }
  }
  out.key.name = std::move(name);
  // The rounding of the name may move a copy by half a centimetre.
  out.key.size = hi - lo + Vec3{0.05f, 0.05f, 0.05f};
  return out;
}

std::optional<MeshData> buildCopies(std::string_view name) {
  if (name.substr(0, kCopiesPrefix.size()) != kCopiesPrefix) return std::nullopt;
  name.remove_prefix(kCopiesPrefix.size());
  const std::size_t space = name.find(' ');
  const std::string shape(name.substr(0, space));
  // Only the plain shapes: copies of copies or of roads would be names inside names.
  if (shape.empty() || shape.find(' ') != std::string::npos || shape.starts_with("copies") ||
      shape.starts_with("road")) {
    return std::nullopt;
  }
  auto unit = buildMesh({shape});
  // Without a space there are no placements, and substr below would throw on npos.
  if (!unit || space == std::string_view::npos) return std::nullopt;
  NumberReader numbers(name.substr(space));
  MeshData out;
  while (!numbers.atEnd()) {
    Placement p;
    // One incomplete copy rejects the whole set.
    if (!numbers.next(p.position.x) || !numbers.next(p.position.y) || !numbers.next(p.position.z) ||
        !numbers.next(p.yaw) || !numbers.next(p.size.x) || !numbers.next(p.size.y) || !numbers.next(p.size.z)) {
      return std::nullopt;
    }
    // The unit shape's indices start at 0, so each copy shifts them past the vertices already
    // stored.
    const auto first = static_cast<std::uint32_t>(out.vertices.size());
    for (MeshVertex v : unit->vertices) {
      v.position = placePoint(p, v.position);
      out.vertices.push_back(v);
    }
    for (std::uint32_t i : unit->indices) out.indices.push_back(first + i);
  }
  if (out.indices.empty()) return std::nullopt;
  // Stretched and turned: each face's normal anew.
  scaleMesh(out, {1, 1, 1});
  return out;
}

bool NumberReader::next(float& value) {
  while (at_ < end_ && (*at_ == ' ' || *at_ == ',')) ++at_;
  // from_chars does not skip leading separators itself, and on failure leaves `value` untouched.
  auto [next, error] = std::from_chars(at_, end_, value);
  if (error != std::errc{}) return false;
  at_ = next;
  return true;
}

} // namespace rb::engine
