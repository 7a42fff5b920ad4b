#include "platform/render/car_shapes.h"

#include "platform/render/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

namespace {

const Surface kPaint{};
const Surface kGlass{{0.13f, 0.17f, 0.23f, 1}, 0};
const Surface kHeadlight{{1.0f, 0.96f, 0.78f, 1}, 0};
const Surface kTailLight{{0.86f, 0.08f, 0.06f, 1}, 0};
const Surface kTrim{{0.14f, 0.14f, 0.15f, 1}, 0}; // bumpers, grille, underside
const Surface kWell{{0.06f, 0.06f, 0.07f, 1}, 0}; // inside the wheel arches
const Surface kMetal{{0.62f, 0.63f, 0.66f, 1}, 0};
const Surface kStripe{{0.94f, 0.94f, 0.92f, 1}, 0};
const Surface kGlow{{0.35f, 0.95f, 1.0f, 1}, 0};

// Bodies smaller than this are built at this size and shrunk, so that their arches still fit.
constexpr Vec3 kSmallestBuilt{1.4f, 0.8f, 3.4f};

// The measures of one body (m), from its size.
struct Frame {
  float halfW = 0, halfL = 0, height = 0;
  float bottom = 0, top = 0;
  float hullFront = 0; // z of the nose and tail faces; the bumpers stand proud of them
  float wheelZ = 0, wheelY = 0, archRadius = 0, archTop = 0;

  float y(float fraction) const { return bottom + fraction * height; }
  float z(float fraction) const { return fraction * hullFront; }
};

Frame frameFor(Vec3 size, float endGap) {
  Frame f;
  f.halfW = size.x * 0.5f;
  f.halfL = size.z * 0.5f;
  f.height = size.y;
  f.bottom = -size.y * 0.5f;
  f.top = size.y * 0.5f;
  f.hullFront = f.halfL - endGap;
  f.wheelZ = f.halfL - 0.8f;
  // The mesh is not told the wheel radius; the cars' radii are 0.28 to 0.35 of their height, so the
  // arches are cut round a wheel of 0.32 of it with room to spare.
  float radius = 0.32f * size.y;
  f.wheelY = f.bottom + radius * 0.5f;
  f.archRadius = radius + 0.08f;
  f.archTop = f.wheelY + f.archRadius;
  return f;
}

// A body style as fractions: z of the hull's half length (+1 the nose), y of the height (0 the
// bottom).
struct BodyPlan {
  std::vector<Vec2> hullTop;  // the line over nose, hood, deck and tail, nose first
  std::vector<Vec2> cabin;    // base rear, base front, roof front, roof rear, then any more corners
  std::vector<bool> glass;    // per cabin edge after the base (windscreen first): glass or painted
  std::vector<float> pillars; // where the side windows are split (z fractions)
  float tumble = 0.25f;       // how much narrower the roof is than the cabin base, of the half width
  float hullInset = 0.05f;    // the hull's sides in from the bumpers (m)
  float bumperTop = 0.27f;
  bool working = false;     // pickup, van, off-roader: lamps on the roof instead of a wing
  bool rearWindows = false; // a square rear with windows drawn on it
  bool bed = false, cage = false, scoop = false, bullBar = false;
  float roof = 1;          // the roof's height, of the body's
  float hullSlope = 0.06f; // how much narrower the hull's top is than its bottom (m)
  bool fixedCabin = false; // a cabin the long-cabin trim would spoil
  bool lifted = false;     // the body rides above the wheels on a bare chassis
  bool open = false;       // no roof: a screen and seats in an open cockpit
  bool jeep = false;       // with the cage: a screen, a spare wheel, the engine up front
  bool cargoBox = false;   // a box behind a cab
  bool roofRails = false;
  bool spareOnRoof = false; // on the rails, at the back of the roof
  bool openWheels = false;  // the hull passes between the wheels: no arches
  bool turret = false, slits = false;
};

BodyPlan planFor(CarBody body) {
  BodyPlan p;
  switch (body) {
  case CarBody::Sedan:
    p.hullTop = {{1, 0.52f}, {0.93f, 0.58f}, {0.42f, 0.64f}, {-0.62f, 0.65f}, {-0.94f, 0.63f}, {-1, 0.57f}};
    p.cabin = {{-0.7f, 0}, {0.42f, 0}, {0.1f, 1}, {-0.42f, 1}};
    p.glass = {true, false, true};
    p.pillars = {-0.14f};
    break;
  case CarBody::Hatchback:
    p.hullTop = {{1, 0.52f}, {0.92f, 0.58f}, {0.5f, 0.64f}, {-0.9f, 0.66f}, {-1, 0.6f}};
    p.cabin = {{-0.96f, 0}, {0.5f, 0}, {0.16f, 1}, {-0.6f, 1}, {-0.9f, 0.8f}};
    p.glass = {true, false, true, false};
    p.pillars = {-0.5f};
    break;
  case CarBody::Pickup:
    p.hullTop = {{1, 0.55f}, {0.92f, 0.62f}, {0.4f, 0.66f}, {-1, 0.66f}};
    p.cabin = {{-0.24f, 0}, {0.4f, 0}, {0.17f, 1}, {-0.22f, 1}};
    p.glass = {true, false, false};
    p.tumble = 0.12f;
    p.working = p.rearWindows = p.bed = true;
    break;
  case CarBody::Sports:
    p.hullTop = {{1, 0.4f}, {0.9f, 0.5f}, {0.45f, 0.6f}, {-0.8f, 0.66f}, {-1, 0.62f}};
    p.cabin = {{-0.84f, 0}, {0.32f, 0}, {-0.04f, 1}, {-0.34f, 1}};
    p.glass = {true, false, true};
    p.tumble = 0.36f;
    p.bumperTop = 0.22f;
    break;
  case CarBody::Muscle:
    p.hullTop = {{1, 0.58f}, {0.96f, 0.63f}, {0.1f, 0.66f}, {-0.94f, 0.68f}, {-1, 0.63f}};
    p.cabin = {{-0.72f, 0}, {0.1f, 0}, {-0.16f, 1}, {-0.48f, 1}};
    p.glass = {true, false, true};
    p.scoop = true;
    break;
  case CarBody::Van:
    p.hullTop = {{1, 0.5f}, {0.92f, 0.56f}, {0.62f, 0.62f}, {-1, 0.62f}};
    p.cabin = {{-0.97f, 0}, {0.64f, 0}, {0.3f, 1}, {-0.97f, 1}};
    p.glass = {true, false, false};
    p.pillars = {0.06f, -0.42f};
    p.tumble = 0.1f;
    p.working = p.rearWindows = true;
    break;
  case CarBody::Buggy:
    p.hullTop = {{1, 0.44f}, {0.85f, 0.56f}, {0.5f, 0.62f}, {-0.7f, 0.62f}, {-1, 0.6f}};
    p.cabin = {{-0.55f, 0}, {0.32f, 0}, {0.06f, 1}, {-0.44f, 1}}; // the roll cage's hoops
    p.hullInset = 0.33f;                                          // the wheels stand clear
    p.bumperTop = 0.24f;
    p.cage = true;
    break;
  case CarBody::OffRoader:
    p.hullTop = {{1, 0.55f}, {0.94f, 0.63f}, {0.46f, 0.67f}, {-1, 0.67f}};
    p.cabin = {{-0.96f, 0}, {0.46f, 0}, {0.24f, 1}, {-0.95f, 1}};
    p.glass = {true, false, false};
    p.pillars = {0.0f, -0.52f};
    p.tumble = 0.1f;
    p.bumperTop = 0.32f;
    p.working = p.rearWindows = p.bullBar = p.roofRails = p.spareOnRoof = true;
    break;
  case CarBody::Wedge:
    // A narrow tub between bare wheels, so that the nose can run low past them to the front wing.
    p.hullTop = {{1, 0.28f}, {0.3f, 0.44f}, {-0.7f, 0.6f}, {-1, 0.58f}};
    p.cabin = {{-0.6f, 0}, {0.12f, 0}, {-0.2f, 1}, {-0.46f, 1}};
    p.glass = {true, false, true};
    p.tumble = 0.3f;
    p.hullInset = 0.34f;
    p.bumperTop = 0.14f;
    p.roof = 0.86f;
    p.openWheels = true;
    break;
  case CarBody::CabOver:
    p.hullTop = {{1, 0.56f}, {0.96f, 0.66f}, {-1, 0.66f}};
    p.cabin = {{0.3f, 0}, {0.99f, 0}, {0.95f, 1}, {0.32f, 1}};
    p.glass = {true, false, false};
    p.tumble = 0.06f;
    p.bumperTop = 0.3f;
    p.working = p.fixedCabin = p.cargoBox = true;
    break;
  case CarBody::Jeep:
    p.hullTop = {{1, 0.56f}, {0.95f, 0.64f}, {0.45f, 0.66f}, {-1, 0.66f}};
    p.cabin = {{-0.62f, 0}, {0.36f, 0}, {0.3f, 1}, {-0.58f, 1}}; // the roll cage's hoops
    p.bumperTop = 0.3f;
    p.cage = p.jeep = true;
    break;
  case CarBody::Wagon:
    p.hullTop = {{1, 0.52f}, {0.93f, 0.58f}, {0.42f, 0.64f}, {-0.9f, 0.65f}, {-1, 0.6f}};
    p.cabin = {{-0.97f, 0}, {0.42f, 0}, {0.12f, 1}, {-0.94f, 1}};
    p.glass = {true, false, true};
    p.pillars = {-0.14f, -0.6f};
    p.tumble = 0.15f;
    p.roofRails = true;
    break;
  case CarBody::Monster:
    p.hullTop = {{1, 0.42f}, {0.9f, 0.5f}, {0.35f, 0.52f}, {-1, 0.52f}};
    p.cabin = {{-0.3f, 0}, {0.35f, 0}, {0.14f, 1}, {-0.28f, 1}};
    p.glass = {true, false, false};
    p.tumble = 0.12f;
    p.bumperTop = 0.25f;
    p.working = p.rearWindows = p.bed = p.lifted = true;
    break;
  case CarBody::Roadster:
    p.hullTop = {{1, 0.42f}, {0.9f, 0.52f}, {0.4f, 0.6f}, {-0.75f, 0.62f}, {-1, 0.58f}};
    p.cabin = {{-0.5f, 0}, {0.28f, 0}, {0.18f, 1}, {-0.5f, 1}}; // the cockpit's opening
    p.bumperTop = 0.22f;
    p.open = true;
    break;
  case CarBody::Beetle:
    // Low between the wheels, so that the arches stand up as round wings.
    p.hullTop = {{1, 0.34f},      {0.93f, 0.46f}, {0.8f, 0.53f},   {0.5f, 0.54f},
                 {-0.55f, 0.54f}, {-0.8f, 0.53f}, {-0.95f, 0.44f}, {-1, 0.34f}};
    p.cabin = {{-0.4f, 0}, {0.32f, 0},  {0.26f, 0.45f}, {0.15f, 0.82f},
               {0.02f, 1}, {-0.16f, 1}, {-0.3f, 0.82f}, {-0.37f, 0.45f}};
    p.glass = {true, true, false, false, false, true, true};
    p.pillars = {-0.06f};
    p.tumble = 0.34f;
    p.bumperTop = 0.24f;
    p.fixedCabin = true;
    break;
  case CarBody::Armoured:
    p.hullTop = {{1, 0.36f}, {0.62f, 0.62f}, {-0.85f, 0.66f}, {-1, 0.56f}};
    p.cabin = {{-0.62f, 0}, {0.42f, 0}, {0.26f, 1}, {-0.55f, 1}};
    p.glass = {false, false, false};
    p.tumble = 0.3f;
    p.hullSlope = 0.18f;
    p.bumperTop = 0.3f;
    p.roof = 0.76f;
    p.pillars = {-0.08f};
    p.turret = p.slits = true;
    break;
  }
  return p;
}

void lengthenCabin(BodyPlan& p) {
  p.cabin[2].x = std::min(p.cabin[2].x + 0.07f, p.cabin[1].x - 0.12f);
  p.cabin[3].x = std::max(p.cabin[3].x - 0.08f, p.cabin[0].x);
}

// The hull's top line in metres, nose first, lifted clear of the wheel arches.
std::vector<Vec2> hullTopLine(const BodyPlan& plan, const Frame& f, bool arches) {
  std::vector<Vec2> line;
  for (Vec2 q : plan.hullTop) line.push_back({f.z(q.x), f.y(q.y)});
  if (!arches) return line;
  for (float wheel : {f.wheelZ, -f.wheelZ}) {
    float from = wheel - f.archRadius - 0.08f, to = wheel + f.archRadius + 0.08f;
    float lowest = f.archTop + 0.06f;
    std::vector<Vec2> lifted;
    for (std::size_t i = 0; i < line.size(); ++i) {
      Vec2 a = line[i];
      lifted.push_back(a);
      if (i + 1 == line.size()) break;
      Vec2 b = line[i + 1];
      for (float edge : {to, from}) { // the line runs from +z to -z
        if (a.x > edge && b.x < edge) lifted.push_back(a + (b - a) * ((a.x - edge) / (a.x - b.x)));
      }
    }
    for (Vec2& q : lifted) {
      if (q.x >= from - 1e-4f && q.x <= to + 1e-4f) q.y = std::max(q.y, lowest);
    }
    line = lifted;
  }
  return line;
}

// The height of the top line at z (the higher one where it runs straight up).
float topAt(const std::vector<Vec2>& line, float z) {
  float best = line.front().y;
  bool found = false;
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    Vec2 a = line[i], b = line[i + 1];
    if (z > a.x || z < b.x) continue;
    float y = a.x == b.x ? std::max(a.y, b.y) : a.y + (b.y - a.y) * ((a.x - z) / (a.x - b.x));
    best = found ? std::max(best, y) : y;
    found = true;
  }
  return found ? best : (z > line.front().x ? line.front().y : line.back().y);
}

// The highest and lowest points of the top line between z0 and z1.
Vec2 topRange(const std::vector<Vec2>& line, float z0, float z1) {
  float lo = std::min(topAt(line, z0), topAt(line, z1)), hi = std::max(topAt(line, z0), topAt(line, z1));
  for (Vec2 q : line) {
    if (q.x <= z0 || q.x >= z1) continue;
    lo = std::min(lo, q.y);
    hi = std::max(hi, q.y);
  }
  return {lo, hi};
}

// The lower body, with the arches cut into it and the edges named that the details sit on.
struct Hull {
  Profile profile;
  Lean lean;
  std::vector<Vec2> top;
  int frontFace = 0, rearFace = 0, topFirst = 0, topLast = 0;
};

void addArch(Profile& p, const Frame& f, float wheelZ) {
  const int steps = 6;
  p.add(wheelZ - f.archRadius, f.bottom, kWell);
  for (int i = 0; i <= steps; ++i) {
    float angle = kPi * (1 - static_cast<float>(i) / steps);
    p.add(wheelZ + f.archRadius * std::cos(angle), f.wheelY + f.archRadius * std::sin(angle), kWell);
  }
}

Hull makeHull(const BodyPlan& plan, const Frame& f, bool arches, float bottom, float faceBottom) {
  Hull h;
  h.top = hullTopLine(plan, f, arches);
  Profile& p = h.profile;
  p.add(-f.hullFront + 0.12f, bottom, kTrim);
  if (arches) {
    addArch(p, f, -f.wheelZ);
    p.add(-f.wheelZ + f.archRadius, bottom, kTrim);
    addArch(p, f, f.wheelZ);
    p.add(f.wheelZ + f.archRadius, bottom, kTrim);
  }
  p.add(f.hullFront - 0.12f, bottom, kTrim);
  h.frontFace = static_cast<int>(p.points.size());
  p.add(f.hullFront, faceBottom, kPaint);
  h.topFirst = static_cast<int>(p.points.size());
  for (Vec2 q : h.top) p.add(q.x, q.y, kPaint);
  h.topLast = static_cast<int>(p.points.size()) - 2;
  h.rearFace = static_cast<int>(p.points.size()) - 1;
  p.add(-f.hullFront, faceBottom, kTrim);
  float topY = std::max_element(h.top.begin(), h.top.end(), [](Vec2 a, Vec2 b) { return a.y < b.y; })->y;
  h.lean = {bottom, f.halfW - plan.hullInset, topY, f.halfW - plan.hullInset - plan.hullSlope, 0};
  return h;
}

// A decal on an edge of the profile between heights y0 and y1 (the edge must not be level).
void faceDecal(MeshBuilder& b, const Profile& p, int edge, float y0, float y1, float x0, float x1, const Surface& s) {
  Vec2 a = p.points[static_cast<std::size_t>(edge)],
       c = p.points[(static_cast<std::size_t>(edge) + 1) % p.points.size()];
  float t0 = (y0 - a.y) / (c.y - a.y), t1 = (y1 - a.y) / (c.y - a.y);
  b.edgeDecal(p, edge, std::clamp(t0, 0.0f, 1.0f), std::clamp(t1, 0.0f, 1.0f), x0, x1, s);
}

// Decals on the hull's top line between z0 and z1, mirrored on both sides of the middle.
void topDecal(MeshBuilder& b, const Hull& h, float z0, float z1, float x0, float x1, const Surface& s) {
  for (int e = h.topFirst; e <= h.topLast; ++e) {
    Vec2 a = h.profile.points[static_cast<std::size_t>(e)], c = h.profile.points[static_cast<std::size_t>(e) + 1];
    float hi = std::min(a.x, z1), lo = std::max(c.x, z0);
    if (a.x - c.x < 1e-4f || hi - lo < 1e-3f) continue;
    float t0 = (a.x - hi) / (a.x - c.x), t1 = (a.x - lo) / (a.x - c.x);
    b.edgeDecal(h.profile, e, t0, t1, x0, x1, s);
    if (x0 != -x1) b.edgeDecal(h.profile, e, t0, t1, -x1, -x0, s);
  }
}

void lights(MeshBuilder& b, const Hull& h, const Frame& f, const BodyPlan& plan) {
  const Profile& p = h.profile;
  float bumper = f.y(plan.bumperTop);
  float nose = h.top.front().y, tail = h.top.back().y;
  float hw = h.lean.at(nose);
  float outer = hw - 0.07f, inner = outer - std::max(0.22f, 0.3f * f.halfW);
  float lampLow = std::max(bumper + 0.03f, nose - 0.16f), lampHigh = nose - 0.04f;
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * inner, x1 = side * outer;
    faceDecal(b, p, h.frontFace, lampLow, lampHigh, std::min(x0, x1), std::max(x0, x1), kHeadlight);
  }
  faceDecal(b, p, h.frontFace, bumper + 0.02f, lampHigh - 0.02f, -(inner - 0.07f), inner - 0.07f, kTrim);
  float tailLow = std::max(bumper + 0.03f, tail - 0.15f), tailHigh = tail - 0.04f;
  float rearOuter = h.lean.at(tail) - 0.05f, rearInner = rearOuter - std::max(0.2f, 0.26f * f.halfW);
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * rearInner, x1 = side * rearOuter;
    faceDecal(b, p, h.rearFace, tailLow, tailHigh, std::min(x0, x1), std::max(x0, x1), kTailLight);
  }
}

void bumpers(MeshBuilder& b, const Frame& f, const BodyPlan& plan) {
  float low = f.y(0.03f), high = f.y(plan.bumperTop);
  if (plan.cage) {
    // Tubes rather than blocks, as wide as the car.
    float t = 0.08f;
    for (float end : {1.0f, -1.0f}) {
      float z = end * (f.halfL - t * 0.5f);
      b.bar({-f.halfW, high - t * 0.5f, z}, {f.halfW, high - t * 0.5f, z}, t, kMetal);
      b.box({-f.halfW * 0.5f, low, end > 0 ? f.hullFront - 0.2f : -f.halfL + t},
            {f.halfW * 0.5f, high - t, end > 0 ? f.halfL - t : -f.hullFront + 0.2f}, kTrim);
    }
    return;
  }
  b.box({-f.halfW, low, f.hullFront - 0.14f}, {f.halfW, high, f.halfL}, kTrim);
  b.box({-f.halfW, low, -f.halfL}, {f.halfW, high, -f.hullFront + 0.14f}, kTrim);
}

struct Cabin {
  Profile profile;
  Lean lean;
  float windowLow = 0;
};

Cabin makeCabin(const BodyPlan& plan, const Frame& f, const Hull& hull, float roof) {
  Cabin c;
  std::vector<Vec2> pts;
  for (Vec2 q : plan.cabin) pts.push_back({f.z(q.x), q.y});
  Vec2 belt = topRange(hull.top, pts[0].x, pts[1].x);
  float base = belt.x - 0.03f;
  c.windowLow = belt.y + 0.05f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    float y = i < 2 ? base : c.windowLow + (roof - c.windowLow) * pts[i].y;
    c.profile.add(pts[i].x, y, i == 0 ? kTrim : (plan.glass[i - 1] ? kGlass : kPaint));
  }
  float baseHalf = hull.lean.at(base) - 0.05f;
  c.lean = {base, baseHalf, roof, baseHalf - plan.tumble * f.halfW, 0};
  return c;
}

void sideWindows(MeshBuilder& b, const Cabin& c, const BodyPlan& plan, const Frame& f) {
  std::vector<Vec2> pane = clipConvex(insetConvex(c.profile.points, 0.07f), {0, 1}, c.windowLow);
  if (plan.slits && !pane.empty()) {
    // Armour leaves only a band under the roof to look through.
    float top = std::max_element(pane.begin(), pane.end(), [](Vec2 p, Vec2 q) { return p.y < q.y; })->y;
    pane = clipConvex(pane, {0, 1}, top - 0.1f);
  }
  std::vector<std::vector<Vec2>> panes{pane};
  for (float pillar : plan.pillars) {
    float z = f.z(pillar);
    std::vector<std::vector<Vec2>> split;
    for (const auto& q : panes) {
      split.push_back(clipConvex(q, {1, 0}, z + 0.045f));
      split.push_back(clipConvex(q, {-1, 0}, -(z - 0.045f)));
    }
    panes = split;
  }
  for (const auto& q : panes) {
    if (q.size() < 3 || signedArea(q) < 0.01f) continue;
    b.sideDecal(q, c.lean, true, kGlass);
    b.sideDecal(q, c.lean, false, kGlass);
  }
}

void mirrors(MeshBuilder& b, const Cabin& c, const Frame& f) {
  Vec2 base = c.profile.points[1], roofFront = c.profile.points[2];
  float y = c.windowLow + 0.02f;
  float z = base.x + (roofFront.x - base.x) * ((y - base.y) / (roofFront.y - base.y)) - 0.1f;
  float inner = c.lean.at(y) - 0.03f;
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * inner, x1 = side * (f.halfW - 0.03f);
    b.box({std::min(x0, x1), y, z - 0.12f}, {std::max(x0, x1), y + 0.09f, z}, kPaint);
  }
}

void wing(MeshBuilder& b, const Hull& h, const Frame& f) {
  float zBack = -f.hullFront + 0.02f, zFront = -f.hullFront + 0.3f;
  float deck = topRange(h.top, zBack, zFront).y;
  float low = std::min(deck + 0.15f, f.top - 0.05f);
  b.box({-(f.halfW - 0.06f), low, zBack}, {f.halfW - 0.06f, low + 0.04f, zFront}, kPaint);
  for (float side : {-1.0f, 1.0f}) {
    float x = side * f.halfW * 0.55f;
    b.box({x - 0.03f, deck - 0.04f, zBack + 0.08f}, {x + 0.03f, low, zBack + 0.2f}, kTrim);
  }
}

void lampBar(MeshBuilder& b, const Cabin& c, const Frame& f, float roof) {
  // Never taller than a hand: over a roof kept low for a rack, the bar sits on the rack.
  float zFront = c.profile.points[2].x - 0.04f, half = c.lean.at(roof) * 0.75f, low = std::max(roof, f.top - 0.1f);
  b.box({-half, low - 0.02f, zFront - 0.16f}, {half, f.top, zFront}, kTrim);
  for (int i = 0; i < 4; ++i) {
    float x = -half + (2 * half) * (static_cast<float>(i) + 0.5f) / 4;
    b.box({x - 0.06f, low + 0.01f, zFront - 0.02f}, {x + 0.06f, f.top - 0.015f, zFront + 0.005f}, kHeadlight);
  }
}

void scoop(MeshBuilder& b, const Hull& h, const Cabin& c, const Frame& f) {
  float zBack = c.profile.points[1].x + 0.05f, zFront = zBack + std::min(0.7f, f.hullFront * 0.35f);
  Vec2 hood = topRange(h.top, zBack, zFront);
  float half = 0.22f * f.halfW, top = hood.y + 0.1f;
  b.box({-half, hood.x - 0.03f, zBack}, {half, top, zFront}, kPaint);
  b.box({-half + 0.04f, hood.y + 0.01f, zFront - 0.02f}, {half - 0.04f, top - 0.025f, zFront + 0.006f}, kTrim);
}

void pickupBed(MeshBuilder& b, const Hull& h, const Cabin& c, const Frame& f) {
  float front = c.profile.points[0].x, rear = -f.hullFront;
  float floor = topAt(h.top, (front + rear) * 0.5f);
  float half = h.lean.at(floor), wall = 0.07f, top = floor + 0.15f;
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * (half - wall), x1 = side * half;
    b.box({std::min(x0, x1), floor - 0.02f, rear}, {std::max(x0, x1), top, front}, kPaint);
  }
  b.box({-half, floor - 0.02f, rear}, {half, top, rear + wall}, kPaint);
  topDecal(b, h, rear + wall, front, -(half - wall), half - wall, kTrim);
}

// An upright prism of `sides` standing on `base` (the middle of its underside).
void prism(MeshBuilder& b, Vec3 base, float radius, float height, int sides, const Surface& s) {
  std::vector<Vec3> lo, hi;
  for (int k = 0; k < sides; ++k) {
    float angle = kPi / static_cast<float>(sides) + 2 * kPi * static_cast<float>(k) / static_cast<float>(sides);
    Vec3 out{radius * std::cos(angle), 0, radius * std::sin(angle)};
    lo.push_back(base + out);
    hi.push_back(base + out + Vec3{0, height, 0});
  }
  for (std::size_t k = 0; k < lo.size(); ++k) {
    std::size_t n = (k + 1) % lo.size();
    b.quadFacing(lo[k], lo[n], hi[n], hi[k], (lo[k] + lo[n]) * 0.5f - base, s);
  }
  b.polygonFacing(lo, {0, -1, 0}, s);
  b.polygonFacing(hi, {0, 1, 0}, s);
}

// Two seats side by side on a floor at height `floor`, their backs at z `back`.
void seats(MeshBuilder& b, float floor, float back, float half, float backTop) {
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * 0.06f, x1 = side * half;
    b.box({std::min(x0, x1), floor - 0.02f, back}, {std::max(x0, x1), floor + 0.14f, back + 0.45f}, kTrim);
    b.box({std::min(x0, x1), floor + 0.14f, back}, {std::max(x0, x1), backTop, back + 0.12f}, kTrim);
  }
}

void rollCage(MeshBuilder& b, const BodyPlan& plan, const Hull& h, const Frame& f) {
  float t = 0.07f, tub = topAt(h.top, 0);
  float baseHalf = h.lean.at(tub) - 0.04f, topHalf = baseHalf - 0.08f, y = f.top - t * 0.5f;
  Vec2 baseRear = {f.z(plan.cabin[0].x), tub - 0.02f}, baseFront = {f.z(plan.cabin[1].x), tub - 0.02f};
  Vec2 roofFront = {f.z(plan.cabin[2].x), y}, roofRear = {f.z(plan.cabin[3].x), y};
  for (float side : {-1.0f, 1.0f}) {
    b.bar({side * baseHalf, baseFront.y, baseFront.x}, {side * topHalf, y, roofFront.x}, t, kTrim);
    b.bar({side * baseHalf, baseRear.y, baseRear.x}, {side * topHalf, y, roofRear.x}, t, kTrim);
    b.bar({side * topHalf, y, roofFront.x}, {side * topHalf, y, roofRear.x}, t, kTrim);
    // A diagonal brace from the rear hoop's top back to the tail.
    b.bar({side * topHalf, y, roofRear.x}, {side * baseHalf * 0.6f, tub - 0.02f, f.z(-0.9f)}, t * 0.8f, kTrim);
  }
  b.bar({-topHalf, y, roofFront.x}, {topHalf, y, roofFront.x}, t, kTrim);
  b.bar({-topHalf, y, roofRear.x}, {topHalf, y, roofRear.x}, t, kTrim);
  // The open cockpit: a dark floor, seats, and the engine behind them.
  topDecal(b, h, baseRear.x, baseFront.x, -(baseHalf - 0.04f), baseHalf - 0.04f, kTrim);
  seats(b, tub, baseRear.x + 0.1f, std::min(0.42f, baseHalf - 0.06f), std::min(tub + 0.48f, f.top - 0.12f));
  if (plan.jeep) {
    // A flat screen in a dark frame, and the spare wheel lying on the rear deck.
    float screenTop = std::min(tub + 0.42f, f.top - 0.1f), z = baseFront.x - 0.02f;
    b.box({-(baseHalf - 0.06f), tub, z - 0.04f}, {baseHalf - 0.06f, screenTop, z}, kGlass);
    b.bar({-(baseHalf - 0.04f), screenTop, z - 0.02f}, {baseHalf - 0.04f, screenTop, z - 0.02f}, 0.05f, kTrim);
    float spareZ = (baseRear.x + f.z(-1)) * 0.5f;
    float spare = std::min(0.34f, 0.3f * f.halfW);
    prism(b, {0, tub - 0.01f, spareZ}, spare, 0.16f, 10, kTrim);
    prism(b, {0, tub + 0.15f, spareZ}, spare * 0.45f, 0.02f, 8, kMetal);
    return;
  }
  float engineHalf = 0.35f * f.halfW;
  b.box({-engineHalf, tub - 0.03f, f.z(-0.95f)}, {engineHalf, tub + 0.2f, baseRear.x - 0.05f}, kMetal);
}

void bullBar(MeshBuilder& b, const Hull& h, const Frame& f, const BodyPlan& plan) {
  float t = 0.06f, z = f.halfL - t * 0.5f - 0.005f;
  float low = f.y(plan.bumperTop), high = h.top.front().y - 0.04f;
  float half = h.lean.at(high) - 0.12f;
  for (float x : {-half, -half * 0.35f, half * 0.35f, half}) b.bar({x, low - 0.02f, z}, {x, high, z}, t, kMetal);
  b.bar({-half - t * 0.5f, high, z}, {half + t * 0.5f, high, z}, t, kMetal);
}

void stripes(MeshBuilder& b, const Hull& h, const Cabin* c, const Frame& f) {
  float x0 = 0.06f, x1 = 0.06f + 0.16f * f.halfW;
  topDecal(b, h, -f.hullFront, f.hullFront, x0, x1, kStripe);
  if (!c) return;
  const Profile& p = c->profile;
  for (std::size_t e = 2; e < p.points.size(); ++e) {
    if (p.edges[e].paint == 0) continue;
    b.edgeDecal(p, static_cast<int>(e), 0, 1, x0, x1, kStripe);
    b.edgeDecal(p, static_cast<int>(e), 0, 1, -x1, -x0, kStripe);
  }
}

// The lifted body's chassis: rails between the wheels, axles and their struts up to the body.
void chassis(MeshBuilder& b, const Frame& wheels, float bodyBottom) {
  float rail = wheels.halfW - 0.42f, inner = wheels.halfW - 0.36f;
  for (float side : {-1.0f, 1.0f}) {
    float x0 = side * (rail - 0.1f), x1 = side * rail;
    b.box({std::min(x0, x1), wheels.wheelY - 0.06f, -wheels.wheelZ - 0.3f},
          {std::max(x0, x1), bodyBottom + 0.01f, wheels.wheelZ + 0.3f}, kTrim);
  }
  for (float z : {wheels.wheelZ, -wheels.wheelZ}) {
    b.bar({-inner, wheels.wheelY, z}, {inner, wheels.wheelY, z}, 0.1f, kMetal);
    for (float side : {-1.0f, 1.0f})
      b.bar({side * inner, wheels.wheelY, z + 0.12f}, {side * rail, bodyBottom + 0.01f, z - 0.2f}, 0.07f, kMetal);
  }
}

// The open cockpit: a low screen, the seats, and a hoop and a painted hump behind each of them.
void cockpit(MeshBuilder& b, const BodyPlan& plan, const Hull& h, const Frame& f) {
  float front = f.z(plan.cabin[1].x), rear = f.z(plan.cabin[0].x);
  Vec2 sill = topRange(h.top, rear, front);
  float half = h.lean.at(sill.y) - 0.1f, screenTop = std::min(sill.y + 0.3f, f.top - 0.02f);
  topDecal(b, h, rear, front, -half, half, kTrim);
  Profile screen;
  screen.add(front - 0.06f, sill.y - 0.02f, kGlass);
  screen.add(front, sill.y - 0.02f, kGlass);
  screen.add(front - 0.22f, screenTop, kTrim);
  screen.add(front - 0.27f, screenTop, kGlass);
  b.extrude(screen, {sill.y, half + 0.04f, screenTop, half - 0.04f, 0}, kGlass, "a roadster's screen");
  float seatHalf = std::min(0.42f, half - 0.04f), back = rear + 0.08f;
  float backTop = std::min(sill.y + 0.3f, f.top - 0.1f);
  seats(b, sill.x, back, seatHalf, backTop);
  for (float side : {-1.0f, 1.0f}) {
    float x = side * seatHalf * 0.55f, w = seatHalf * 0.35f;
    b.bar({x - w, sill.y, back - 0.06f}, {x - w, backTop + 0.08f, back - 0.06f}, 0.05f, kMetal);
    b.bar({x + w, sill.y, back - 0.06f}, {x + w, backTop + 0.08f, back - 0.06f}, 0.05f, kMetal);
    b.bar({x - w, backTop + 0.08f, back - 0.06f}, {x + w, backTop + 0.08f, back - 0.06f}, 0.05f, kMetal);
    b.box({x - w, sill.y - 0.02f, f.z(-0.85f)}, {x + w, sill.y + 0.1f, back - 0.1f}, kPaint);
  }
}

// The truck's box behind the cab, ribbed down the sides.
void cargoBox(MeshBuilder& b, const Hull& h, const Cabin& c, const Frame& f) {
  float front = c.profile.points[0].x - 0.06f, rear = -f.hullFront;
  float floor = topAt(h.top, (front + rear) * 0.5f) - 0.02f, top = f.top - 0.01f, half = f.halfW - 0.03f;
  b.box({-half, floor, rear}, {half, top, front}, kPaint);
  for (int i = 1; i < 5; ++i) {
    float z = rear + (front - rear) * static_cast<float>(i) / 5;
    b.box({-half - 0.005f, floor + 0.05f, z - 0.04f}, {half + 0.005f, top - 0.05f, z + 0.04f}, kTrim);
  }
}

// The cab's lower front: painted, with a grille, under a screen that starts higher up.
void cabFront(MeshBuilder& b, const Cabin& c) {
  float half = c.lean.at(c.windowLow);
  b.edgeDecal(c.profile, 1, 0, 0.4f, -half, half, kPaint);
  b.edgeDecal(c.profile, 1, 0.05f, 0.32f, -(half - 0.3f), half - 0.3f, kTrim);
}

void roofRails(MeshBuilder& b, const Cabin& c, float roof) {
  float front = c.profile.points[2].x - 0.1f, rear = c.profile.points[3].x + 0.05f;
  float x = c.lean.at(roof) - 0.08f;
  for (float side : {-1.0f, 1.0f}) {
    b.bar({side * x, roof + 0.025f, rear}, {side * x, roof + 0.025f, front}, 0.05f, kTrim);
  }
  for (float z : {front - 0.05f, (front + rear) * 0.5f, rear + 0.05f}) {
    b.bar({-x, roof + 0.025f, z}, {x, roof + 0.025f, z}, 0.035f, kTrim);
  }
}

// A squat turret on the roof with its gun over the nose.
void turret(MeshBuilder& b, const Cabin& c, const Frame& f, float roof) {
  float z = (c.profile.points[2].x + c.profile.points[3].x) * 0.5f;
  float radius = std::min(0.45f, 0.4f * f.halfW), top = f.top - 0.01f;
  prism(b, {0, roof - 0.01f, z}, radius, top - roof, 8, kPaint);
  prism(b, {0, top - 0.03f, z - radius * 0.35f}, radius * 0.35f, 0.03f, 6, kTrim);
  float gun = roof + (top - roof) * 0.5f;
  b.bar({0, gun, z + radius * 0.8f}, {0, gun, f.z(0.85f)}, 0.09f, kTrim);
}

void rearWindow(MeshBuilder& b, const Cabin& c, float roof) {
  const Profile& p = c.profile;
  auto edge = static_cast<int>(p.points.size()) - 1;
  Vec2 a = p.points.back(), z = p.points.front();
  float half = c.lean.at(roof) - 0.1f;
  float t0 = (a.y - (roof - 0.07f)) / (a.y - z.y), t1 = (a.y - c.windowLow) / (a.y - z.y);
  b.edgeDecal(p, edge, t0, t1, -half, half, kGlass);
}

MeshData shrinkToSize(MeshBuilder& b, Vec3 size, Vec3 built) {
  MeshData mesh = b.take();
  if (!(built == size)) scaleMesh(mesh, {size.x / built.x, size.y / built.y, size.z / built.z});
  return mesh;
}

Vec3 buildSize(Vec3 size) {
  return {std::max(std::abs(size.x), kSmallestBuilt.x), std::max(std::abs(size.y), kSmallestBuilt.y),
          std::max(std::abs(size.z), kSmallestBuilt.z)};
}

Vec3 positive(Vec3 size) {
  auto fix = [](float v) { return std::abs(v) > 1e-3f ? std::abs(v) : 1e-3f; };
  return {fix(size.x), fix(size.y), fix(size.z)};
}

int floorMod(int value, int n) { return ((value % n) + n) % n; }

} // namespace

MeshData buildCarBody(Vec3 requested, int style) {
  Vec3 size = positive(requested);
  Vec3 built = buildSize(size);
  Frame f = frameFor(built, 0.04f);
  auto body = static_cast<CarBody>(floorMod(style, kCarBodyCount));
  int trims = floorMod(style, 1 << 16) / kCarBodyCount;
  BodyPlan plan = planFor(body);
  if ((trims & kTrimLongCabin) && !plan.fixedCabin) lengthenCabin(plan);
  bool lamps = plan.working && (trims & kTrimWing);

  MeshBuilder b;
  if (plan.lifted) {
    // The body starts over the tops of the wheels; what is under it is chassis.
    Frame wheels = f;
    f.bottom = wheels.archTop + 0.02f;
    f.height = f.top - f.bottom;
    chassis(b, wheels, f.bottom);
  }
  Hull hull = makeHull(plan, f, !plan.lifted && !plan.openWheels, f.bottom, f.y(0.12f));
  b.extrude(hull.profile, hull.lean, kPaint, "a car's hull");
  bumpers(b, f, plan);
  lights(b, hull, f, plan);
  if (plan.cage) {
    rollCage(b, plan, hull, f);
  } else if (plan.open) {
    cockpit(b, plan, hull, f);
  } else {
    // Stripes lie on the roof, so the roof stays below the top by their lift; rails and lamps
    // stand on it.
    float lift = plan.spareOnRoof ? 0.16f
                 : lamps          ? 0.08f
                 : plan.roofRails ? 0.06f
                                  : ((trims & kTrimStripes) ? kDecalLift : 0.0f);
    float roof = std::min(f.top - lift, f.y(plan.roof));
    Cabin cabin = makeCabin(plan, f, hull, roof);
    b.extrude(cabin.profile, cabin.lean, kPaint, "a car's cabin");
    sideWindows(b, cabin, plan, f);
    if (!plan.openWheels) mirrors(b, cabin, f);
    if (plan.rearWindows) rearWindow(b, cabin, roof);
    if (plan.scoop) scoop(b, hull, cabin, f);
    if (plan.bed) pickupBed(b, hull, cabin, f);
    if (plan.cargoBox) {
      cargoBox(b, hull, cabin, f);
      cabFront(b, cabin);
    }
    if (plan.roofRails) roofRails(b, cabin, roof);
    if (plan.spareOnRoof) {
      float back = cabin.profile.points[3].x, half = cabin.lean.at(roof);
      float spare = std::min(0.36f, 0.6f * half);
      prism(b, {0, roof + 0.05f, back + spare + 0.12f}, spare, f.top - 0.005f - (roof + 0.05f), 10, kTrim);
      prism(b, {0, f.top - 0.01f, back + spare + 0.12f}, spare * 0.45f, 0.005f, 8, kMetal);
    }
    if (plan.turret) turret(b, cabin, f, roof);
    if (plan.slits) {
      float half = cabin.lean.at(roof) - 0.12f;
      b.edgeDecal(cabin.profile, 1, 0.55f, 0.85f, -half, half, kGlass);
    }
    if (lamps) lampBar(b, cabin, f, roof);
    if (trims & kTrimStripes) stripes(b, hull, &cabin, f);
  }
  if ((plan.cage || plan.open) && (trims & kTrimStripes)) stripes(b, hull, nullptr, f);
  if (plan.bullBar) bullBar(b, hull, f, plan);
  if ((trims & kTrimWing) && !plan.working) wing(b, hull, f);
  return shrinkToSize(b, size, built);
}

namespace {

// A glowing octagonal pad standing on `base` (the middle of its underside).
void glowPad(MeshBuilder& b, Vec3 base, float radius, float height) { prism(b, base, radius, height, 8, kGlow); }

BodyPlan hoverPlan(bool dart) {
  BodyPlan p;
  if (dart) {
    p.hullTop = {{1, 0.28f}, {0.6f, 0.46f}, {-0.2f, 0.58f}, {-0.9f, 0.6f}, {-1, 0.46f}};
    p.cabin = {{-0.3f, 0}, {0.55f, 0}, {0.3f, 0.8f}, {0.08f, 1}, {-0.16f, 0.85f}};
  } else {
    p.hullTop = {{1, 0.3f}, {0.7f, 0.48f}, {0.1f, 0.6f}, {-0.8f, 0.62f}, {-1, 0.5f}};
    p.cabin = {{-0.55f, 0}, {0.35f, 0}, {0.1f, 0.8f}, {-0.12f, 1}, {-0.4f, 0.8f}};
  }
  p.glass = {true, true, true, true};
  return p;
}

void hoverLights(MeshBuilder& b, const Hull& h, const Frame& f) {
  const Profile& p = h.profile;
  float half = h.lean.at(h.top.front().y);
  float x1 = std::max(0.2f, half - 0.05f), x0 = x1 - std::max(0.18f, 0.25f * f.halfW);
  for (float side : {-1.0f, 1.0f})
    b.edgeDecal(p, h.topFirst, 0.08f, 0.35f, side > 0 ? x0 : -x1, side > 0 ? x1 : -x0, kHeadlight);
  float tail = h.top.back().y;
  float rear = h.lean.at(tail) - 0.04f;
  for (float side : {-1.0f, 1.0f}) {
    float a = side * rear, c = side * (rear - 0.25f);
    faceDecal(b, p, h.rearFace, tail - 0.14f, tail - 0.03f, std::min(a, c), std::max(a, c), kTailLight);
  }
}

void thruster(MeshBuilder& b, const Frame& f, float x, float half, float low, float high) {
  float back = -f.halfL + kDecalLift + 0.004f;
  b.box({x - half, low, back}, {x + half, high, -f.hullFront + 0.2f}, kTrim);
  b.quadFacing({x - half + 0.03f, low + 0.03f, back - kDecalLift}, {x + half - 0.03f, low + 0.03f, back - kDecalLift},
               {x + half - 0.03f, high - 0.03f, back - kDecalLift}, {x - half + 0.03f, high - 0.03f, back - kDecalLift},
               {0, 0, -1}, kGlow);
}

} // namespace

MeshData buildHoverBody(Vec3 requested, int style) {
  Vec3 size = positive(requested);
  Vec3 built = buildSize(size);
  Frame f = frameFor(built, 0.01f);
  bool dart = floorMod(style, 2) == 1;
  bool fin = (floorMod(style, 1 << 16) & kHoverTailFin) != 0;
  BodyPlan plan = hoverPlan(dart);
  plan.hullInset = dart ? 0.1f : 0.5f * f.halfW;

  MeshBuilder b;
  float bottom = f.y(0.14f);
  Hull hull = makeHull(plan, f, false, bottom, f.y(0.2f));
  hull.lean.topHalfWidth = dart ? f.halfW * 0.5f : hull.lean.bottomHalfWidth - 0.1f * f.halfW;
  b.extrude(hull.profile, hull.lean, kPaint, "a hovercar's hull");
  hoverLights(b, hull, f);

  float padX = f.halfW - 0.15f;
  if (dart) {
    // Swept wings at the tail reach the full width.
    float wingLow = f.y(0.34f);
    b.box({-f.halfW, wingLow, f.z(-0.95f)}, {f.halfW, wingLow + 0.05f, f.z(-0.5f)}, kPaint);
    thruster(b, f, 0, 0.3f * f.halfW, f.y(0.22f), f.y(0.44f));
  } else {
    // Twin pods along the sides, carrying the pads, joined to the hull by a deck.
    BodyPlan pod;
    pod.hullTop = {{1, 0.24f}, {0.8f, 0.38f}, {-0.85f, 0.42f}, {-1, 0.32f}};
    for (float side : {-1.0f, 1.0f}) {
      Hull h = makeHull(pod, f, false, f.y(0.1f), f.y(0.14f));
      h.lean = {f.y(0.1f), 0.2f, f.y(0.42f), 0.15f, side * (f.halfW - 0.2f)};
      b.extrude(h.profile, h.lean, kPaint, "a hovercar's pod");
      thruster(b, f, side * (f.halfW - 0.2f), 0.11f, f.y(0.17f), f.y(0.37f));
      b.edgeDecal(h.profile, h.topFirst, 0.1f, 0.6f, h.lean.centerX - 0.1f, h.lean.centerX + 0.1f, kHeadlight);
    }
    b.box({-(f.halfW - 0.3f), f.y(0.3f), f.z(-0.6f)}, {f.halfW - 0.3f, f.y(0.36f), f.z(0.3f)}, kPaint);
  }
  for (float sx : {-1.0f, 1.0f}) {
    for (float sz : {-1.0f, 1.0f}) glowPad(b, {sx * padX, f.bottom, sz * f.wheelZ}, 0.16f, bottom - f.bottom + 0.02f);
  }

  float roof = fin ? f.top - 0.1f * f.height : f.top;
  Cabin canopy = makeCabin(plan, f, hull, roof);
  canopy.lean.bottomHalfWidth = hull.lean.at(canopy.lean.bottomY) * 0.75f;
  canopy.lean.topHalfWidth = canopy.lean.bottomHalfWidth * 0.55f;
  b.extrude(canopy.profile, canopy.lean, kGlass, "a hovercar's canopy");
  if (fin) {
    Profile p;
    float deck = hull.top.back().y;
    p.add(f.z(-0.99f), deck - 0.05f, kPaint);
    p.add(f.z(-0.62f), deck - 0.05f, kPaint);
    p.add(f.z(-0.86f), f.top, kPaint);
    p.add(f.z(-0.99f), f.top, kPaint);
    b.extrude(p, {deck, 0.03f, f.top, 0.02f, 0}, kPaint, "a hovercar's fin");
  }
  return shrinkToSize(b, size, built);
}

MeshData buildMarker() {
  const Surface bright{{1, 1, 1, 1}, 1}, rim{{0.55f, 0.55f, 0.55f, 1}, 1};
  const int sides = 8;
  MeshBuilder b;
  Vec3 tip{0, -0.5f, 0};
  std::vector<Vec3> top;
  for (int k = 0; k < sides; ++k) {
    float angle = 2 * kPi * static_cast<float>(k) / sides;
    top.push_back({0.5f * std::cos(angle), 0.3f, 0.5f * std::sin(angle)});
  }
  for (int k = 0; k < sides; ++k) {
    Vec3 a = top[static_cast<std::size_t>(k)], c = top[static_cast<std::size_t>((k + 1) % sides)];
    b.triangleFacing(tip, a, c, (a + c) * 0.5f - Vec3{0, 0.3f, 0}, bright);
  }
  b.polygonFacing(top, {0, 1, 0}, bright);
  // The ring: a flat band of quads round the cone's top, a little above it.
  for (int k = 0; k < sides; ++k) {
    float a0 = 2 * kPi * static_cast<float>(k) / sides, a1 = 2 * kPi * static_cast<float>(k + 1) / sides;
    auto at = [](float angle, float r, float y) { return Vec3{r * std::cos(angle), y, r * std::sin(angle)}; };
    for (float y : {0.4f, 0.5f}) {
      Vec3 n = y > 0.4f ? Vec3{0, 1, 0} : Vec3{0, -1, 0};
      b.quadFacing(at(a0, 0.32f, y), at(a1, 0.32f, y), at(a1, 0.5f, y), at(a0, 0.5f, y), n, bright);
    }
    Vec3 out = at((a0 + a1) * 0.5f, 1, 0);
    b.quadFacing(at(a0, 0.5f, 0.4f), at(a1, 0.5f, 0.4f), at(a1, 0.5f, 0.5f), at(a0, 0.5f, 0.5f), out, rim);
    b.quadFacing(at(a0, 0.32f, 0.4f), at(a1, 0.32f, 0.4f), at(a1, 0.32f, 0.5f), at(a0, 0.32f, 0.5f), -out, rim);
  }
  return b.take();
}

} // namespace rb::engine
