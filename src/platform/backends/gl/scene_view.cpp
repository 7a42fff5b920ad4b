/*
 * Turns the world into the plain data a frame is drawn from. collectScene walks the active objects
 * once, choosing a camera, an environment and the renderers worth drawing. It then fills the
 * lighting, builds the camera's matrices, and sorts each shape into the visible items, the shadow
 * casters, both or neither, using worldMatrix for placement and boundsOf for a sphere to test.
 * sceneLight is a separate step that converts the collected lighting into the colours used for
 * shading.
 */
#include "platform/backends/gl/scene_view.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/renderer.h"

#include <algorithm>
#include <cmath>

namespace rb::gl {

namespace {

// A vector of nearly no length has no direction, and dividing by its length would give infinities
// or NaN, so the fallback is returned unscaled.
Vec3 normalizedOr(Vec3 v, Vec3 fallback) {
  float l = std::sqrt(dot(v, v));
  return l > 1e-6f ? v * (1 / l) : fallback;
}

float length(Vec3 v) { return std::sqrt(dot(v, v)); }

} // namespace

// The columns of the matrix hold the scaled axes and the position. Adding the three scaled half
// sides gives at least the box's half diagonal, so the sphere never cuts a corner off: an unscaled
// 2 x 2 x 2 box gets radius 3, where about 1.73 would do.
void boundsOf(const DrawItem& item, Vec3& centre, float& radius) {
  const Mat4& m = item.model;
  centre = {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
  Vec3 ax{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, ay{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
      az{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
  Vec3 half = engine::meshExtent(item.mesh) * 0.5f;
  radius = length(ax) * std::abs(half.x) + length(ay) * std::abs(half.y) + length(az) * std::abs(half.z);
}

SceneLight sceneLight(const Lighting& l, engine::Color sky) {
  auto squared = [](engine::Color c, float k) { return engine::Color{c.r * c.r * k, c.g * c.g * k, c.b * c.b * k, 1}; };
  // The sky's hue tints the light from above a little; the ground's bounce is warm and dimmer.
  float lum = std::max(0.3f * sky.r + 0.55f * sky.g + 0.15f * sky.b, 0.05f);
  // Stays within 0.7 to 1.3 for colours that are not negative. The weights of lum add up to 1, so
  // a grey sky of 0.05 or more gives 1 and changes nothing; a black one gives 0.7, the floor on
  // lum preventing a division by zero.
  auto tint = [&](float c) { return 0.7f + 0.3f * std::min(c / lum, 2.0f); };
  // Scaled so that open ground, in the sun and in shadow, is as bright as it was lit in display
  // colours: the sun's share grows, as a sum of squares is dimmer than the sum it replaces.
  engine::Color skyAmbient = squared(l.ambient, 1);
  skyAmbient = {skyAmbient.r * tint(sky.r), skyAmbient.g * tint(sky.g), skyAmbient.b * tint(sky.b), 1};
  engine::Color ground = squared(l.ambient, 0.5f);
  return {squared(l.sun, 1.5f), skyAmbient, {ground.r, ground.g * 0.93f, ground.b * 0.84f, 1}};
}

// Moves the origin and the three unit points, then subtracts the moved origin, so each column is
// an axis with its rotation and scale but without the translation.
Mat4 worldMatrix(const engine::SceneObject& object) {
  const engine::Transform& t = object.transform();
  Vec3 o = t.transformPoint({0, 0, 0});
  return Mat4::fromColumns(t.transformPoint({1, 0, 0}) - o, t.transformPoint({0, 1, 0}) - o,
                           t.transformPoint({0, 0, 1}) - o, o);
}

SceneView collectScene(const engine::World& world, float aspect) {
  SceneView view;
  const engine::Camera* camera = nullptr;
  const engine::Environment* environment = nullptr;
  // Gathered first and handled after the walk, since the camera they are culled against may be
  // visited later than they are.
  std::vector<const engine::Renderer*> renderers;
  world.visitActive([&](engine::SceneObject& o) {
    for (const auto& c : o.components()) {
      if (!c->enabled()) continue;
      if (auto* cam = dynamic_cast<const engine::Camera*>(c.get())) {
        // The highest depth wins, and on a tie the camera visited first stays.
        if (!camera || cam->depth > camera->depth) camera = cam;
      } else if (auto* env = dynamic_cast<const engine::Environment*>(c.get())) {
        if (!environment) environment = env;
      } else if (auto* r = dynamic_cast<const engine::Renderer*>(c.get())) {
        if (r->visible && !r->mesh.empty()) renderers.push_back(r);
      }
    }
    return true;
  });

  if (environment) {
    Lighting& l = view.lighting;
    l.sky = environment->sky;
    l.fog = environment->fog;
    l.fogDistance = std::max(environment->fogDistance, 1.0f);
    l.toSun = normalizedOr(environment->sunDirection, Vec3::up());
    l.sun = environment->sunColor;
    l.ambient = environment->ambient;
  }
  // Without a camera the lighting is still filled in, but both lists stay empty.
  if (!camera) return view;

  const engine::Transform& ct = camera->object().transform();
  view.hasCamera = true;
  view.eye = ct.position();
  view.forward = ct.forward();
  view.nearClip = std::max(camera->nearClip, 0.01f);
  // Keeps far at least 1 beyond near, so the projection's depth range cannot be zero or reversed.
  view.farClip = std::max(camera->farClip, view.nearClip + 1);
  view.view = Mat4::view(view.eye, ct.right(), ct.up(), view.forward);
  view.projection = Mat4::perspective(camera->fieldOfView, aspect, view.nearClip, view.farClip);

  const Mat4 clip = view.projection * view.view;
  // The frustum's planes from the combined matrix; a sphere wholly outside one is not drawn.
  float planes[6][4];
  for (int i = 0; i < 3; ++i)
    for (int s = 0; s < 2; ++s) {
      // A point is inside when -w <= x <= w, and likewise for y and z, so w + x and w - x must not
      // be negative. Row 3 plus or minus row i gives these as planes facing inwards.
      float sign = s == 0 ? 1.0f : -1.0f;
      for (int k = 0; k < 4; ++k) planes[i * 2 + s][k] = clip.at(3, k) + sign * clip.at(i, k);
    }
  auto visible = [&](Vec3 c, float r) {
    for (auto& p : planes) {
      // The planes are not of unit length; dividing by n makes the distance comparable with the
      // radius. A sphere beyond a corner of the frustum can still pass, which costs a draw but
      // loses no shape.
      float n = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if ((p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3]) / n < -r) return false;
    }
    return true;
  };
  const float shadowReach = 90; // (m) around the camera's point of interest

  for (const engine::Renderer* r : renderers) {
    const engine::Color paint = r->material ? r->material->color : engine::Color{0.8f, 0.8f, 0.8f, 1};
    // The sky becomes a flag and a colour instead of an item, so it is neither culled nor casts a
    // shadow. With several, the last one's colour stays.
    if (r->mesh == "sky") {
      view.hasSky = true;
      view.skyColor = paint;
      continue;
    }
    DrawItem item{{r->mesh, r->meshSize, r->meshStyle},
                  worldMatrix(r->object()),
                  paint,
                  r->castsShadows,
                  r->material ? r->material->surface : engine::Surface::Plain,
                  r->mesh == "car" || r->mesh == "hovercar",
                  r->material && r->material->glows};
    Vec3 centre;
    float radius = 0;
    boundsOf(item, centre, radius);
    bool seen = visible(centre, radius);
    // Tested apart from visibility, because a shape out of view can still throw its shadow into
    // it. The distance is to the sphere's near side: a centre 95 away with radius 10 counts as 85
    // and is kept. The copy must come before the move below empties item.
    if (item.castsShadows && length(centre - view.eye) - radius < shadowReach) view.shadowCasters.push_back(item);
    if (seen) view.items.push_back(std::move(item));
    else ++view.culled;
  }
  return view;
}

} // namespace rb::gl
