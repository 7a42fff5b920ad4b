#include "platform/ui/ui_types.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

Affine2 Affine2::rotation(float degrees) {
  if (degrees == 0) return {};
  const float r = degrees * kDegToRad;
  const float cs = std::cos(r), sn = std::sin(r);
  return {cs, sn, -sn, cs, 0, 0};
}

std::optional<Affine2> Affine2::inverse() const {
  const float det = determinant();
  if (!(std::abs(det) > 1e-12f)) return std::nullopt;
  const float k = 1 / det;
  const Affine2 m{d * k, -b * k, -c * k, a * k, 0, 0};
  const Vec2 t = m.apply({tx, ty});
  return Affine2{m.a, m.b, m.c, m.d, -t.x, -t.y};
}

std::array<Vec2, 4> cornersOf(const Rect& r, const Affine2& m) {
  // From the centre out, which is how quads have always been drawn: an untransformed quad then
  // lands on the very same pixels to the last bit.
  const float hw = r.width / 2, hh = r.height / 2;
  const float cx = r.x + hw, cy = r.y + hh;
  return {m.apply({cx - hw, cy + hh}), m.apply({cx + hw, cy + hh}), m.apply({cx + hw, cy - hh}),
          m.apply({cx - hw, cy - hh})};
}

Rect boundsOf(const Rect& r, const Affine2& m) {
  if (m.isIdentity()) return r;
  const auto c = cornersOf(r, m);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec2& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace rb::engine
