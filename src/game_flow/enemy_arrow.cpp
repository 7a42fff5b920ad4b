/*
 * Places the HUD arrow that points to an enemy out of view. Each late frame of a fight asks the
 * camera where the enemy lies and passes that point to placeEdgeArrow(), which gives a spot on an
 * inset box and one of eight directions. clearOfBoxes() then shifts the spot off the boxes that
 * hudBoxes() collects. Both free functions count from the canvas centre with y upwards and keep no
 * state. Without a running fight, an enemy or a camera the marker is hidden.
 */
#include "game_flow/enemy_arrow.h"

#include "game_flow/game_manager.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace rb {

EdgeArrow placeEdgeArrow(const engine::ViewPoint& point, float nearClip, engine::Vec2 canvasSize, float inset) {
  if (point.onScreen(nearClip)) return {};
  const float halfW = canvasSize.x * 0.5f, halfH = canvasSize.y * 0.5f;
  // Scaled by the half sizes, the direction is measured in canvas units: on a 1600 by 900 canvas,
  // (2, 1) becomes (1600, 450).
  engine::Vec2 towards{point.picture.x * halfW, point.picture.y * halfH};
  constexpr float kTiny = 1e-6f;
  // At the centre there is no direction to follow, and both steps that reduce `scale` below would
  // be skipped, leaving it at 1e30.
  if (std::abs(towards.x) < kTiny && std::abs(towards.y) < kTiny) towards = {0, -1};

  // Out along the line from the centre until the first edge of the inset box.
  const float reachX = std::max(halfW - inset, 0.0f), reachY = std::max(halfH - inset, 0.0f);
  // The smaller ratio belongs to the edge met first: with inset 70, the point (1600, 450) gives
  // min(730/1600, 380/450) = 0.456, so the arrow sits at about (730, 205).
  float scale = 1e30f;
  if (std::abs(towards.x) > kTiny) scale = std::min(scale, reachX / std::abs(towards.x));
  if (std::abs(towards.y) > kTiny) scale = std::min(scale, reachY / std::abs(towards.y));

  constexpr float kEighth = 3.14159265f / 4;
  const int eighths = static_cast<int>(std::lround(std::atan2(towards.y, towards.x) / kEighth));
  // The rounded angle runs from -4 to 4; the double modulo folds it into 0 to 7, so -2 (down)
  // becomes 6.
  return {true, towards * scale, (eighths % 8 + 8) % 8};
}

namespace {

bool overlaps(engine::Vec2 centre, engine::Vec2 size, const engine::Rect& box) {
  // Doubled centre distances are compared with the summed sizes on both axes; boxes that only
  // touch do not overlap.
  return std::abs(centre.x - box.center().x) * 2 < size.x + box.width &&
         std::abs(centre.y - box.center().y) * 2 < size.y + box.height;
}

bool clear(engine::Vec2 centre, engine::Vec2 size, const std::vector<engine::Rect>& boxes) {
  return std::none_of(boxes.begin(), boxes.end(), [&](const engine::Rect& b) { return overlaps(centre, size, b); });
}

} // namespace

engine::Vec2 clearOfBoxes(engine::Vec2 at, engine::Vec2 size, const std::vector<engine::Rect>& boxes,
                          engine::Vec2 canvasSize) {
  if (clear(at, size, boxes)) return at;
  // The farthest the marker's centre may lie from the canvas centre with the marker still inside;
  // zero when the marker is larger than the canvas.
  const engine::Vec2 limit{std::max(canvasSize.x - size.x, 0.0f) / 2, std::max(canvasSize.y - size.y, 0.0f) / 2};
  // On the top or bottom edge it slides sideways first; on a side, up or down.
  const bool onTopOrBottom = std::abs(at.y) / std::max(limit.y, 1.0f) >= std::abs(at.x) / std::max(limit.x, 1.0f);
  constexpr float kStep = 4; // (canvas units) the marker moves in steps of this
  struct Try {
    float distance;
    float sign;
  };
  std::vector<Try> tries;
  for (const bool sideways : {onTopOrBottom, !onTopOrBottom}) {
    // Twice the limit is the way from one end of the axis to the other, so no longer step can
    // help.
    const float reach = 2 * (sideways ? limit.x : limit.y);
    const float bound = sideways ? limit.x : limit.y;
    const float from = sideways ? at.x : at.y;
    // The first clear step in either direction is the first one, or the first past the far side of
    // some box (a step short of it may still be in it, so that one is tried too).
    tries.clear();
    for (const float sign : {1.0f, -1.0f}) {
      tries.push_back({kStep, sign});
      for (const engine::Rect& b : boxes) {
        const float centre = sideways ? b.center().x : b.center().y;
        const float half = ((sideways ? b.width : b.height) + (sideways ? size.x : size.y)) / 2;
        // The distance to the far side of the box in this direction; zero or less means it is
        // already behind. With centre 100, half 50 and from 90, it is 60 to the right and 40 to
        // the left.
        const float past = (centre + sign * half - from) * sign;
        if (past <= 0) continue;
        const float step = std::ceil(past / kStep) * kStep;
        tries.push_back({step, sign});
        tries.push_back({step + kStep, sign});
      }
    }
    std::sort(tries.begin(), tries.end(), [](const Try& a, const Try& b) {
      // At equal distance the positive direction wins, so right is tried before left and up before
      // down.
      return a.distance != b.distance ? a.distance < b.distance : a.sign > b.sign;
    });
    for (const Try& t : tries) {
      if (t.distance > reach) break;
      engine::Vec2 p = at;
      float& moved = sideways ? p.x : p.y;
      moved += t.sign * t.distance;
      // Skips rather than stops, since the opposite direction may still have room at this distance
      // or a longer one.
      if (std::abs(moved) > bound) continue;
      if (clear(p, size, boxes)) return p;
    }
  }
  return at;
}

// Stays hidden until onLateFrame() has worked out a place for it.
void EnemyArrow::onActivate() { hide(); }

const engine::SceneObject* EnemyArrow::target() const {
  for (const auto& ref : enemies) {
    if (const engine::SceneObject* e = ref.get(); e && e->activeInHierarchy()) return e;
  }
  return nullptr;
}

void EnemyArrow::hide() {
  if (engine::SceneObject* shown = marker.get()) shown->setActive(false);
}

void EnemyArrow::onLateFrame() {
  engine::SceneObject* shown = marker.get();
  if (!shown) return;
  const GameManager* gm = GameManager::Instance(world());
  const engine::SceneObject* enemy = target();
  const engine::Camera* camera = camera_.find(world());
  if (!gm || gm->gameStatus != GAME_STATUS::GAME_PLAY || gm->gameMode != GAME_MODE::FightMode || !enemy || !camera) {
    hide();
    return;
  }
  const engine::Vec2 screen = engine::screenSizeOf(world());
  const engine::Canvas* canvas = engine::rootCanvasOf(object());
  const engine::Vec2 canvasSize = canvas ? canvas->size() : engine::canvasSizeFor(screen);
  const float aspect = screen.x / std::max(screen.y, 1.0f);
  const engine::ViewPoint seen = camera->viewPointOf(enemy->transform().position(), aspect);
  const EdgeArrow placed = placeEdgeArrow(seen, camera->nearClip, canvasSize, inset);
  if (!placed.shown) {
    hide();
    return;
  }
  engine::RectTransform& box = engine::ensureRectTransform(*shown);
  // Where it steps aside to is only ever seen: headless, the HUD's layout is not worked out.
  box.anchoredPosition = world().headless()
                             ? placed.position
                             : clearOfBoxes(placed.position, box.sizeDelta, hudBoxes(canvasSize), canvasSize);
  if (engine::Image* image = arrow.get()) image->sprite = kSprites[static_cast<std::size_t>(placed.direction)];
  // Shown only after its position and sprite are set, so it does not appear with those of an
  // earlier frame.
  shown->setActive(true);
}

std::vector<engine::Rect> EnemyArrow::hudBoxes(engine::Vec2 canvasSize) const {
  std::vector<engine::Rect> boxes;
  for (const auto& ref : keepClear) {
    const engine::SceneObject* o = ref.get();
    const engine::RectTransform* rt = o ? o->getComponent<engine::RectTransform>() : nullptr;
    // A hidden control leaves its place free for the marker.
    if (!rt || !o->activeInHierarchy()) continue;
    const engine::Rect r = rt->rectInCanvas();
    // Moves the origin from the canvas's corner to its centre, as clearOfBoxes() expects: on a
    // 1600-wide canvas x 0 becomes -800.
    boxes.push_back({r.x - canvasSize.x / 2, r.y - canvasSize.y / 2, r.width, r.height});
  }
  return boxes;
}

} // namespace rb
