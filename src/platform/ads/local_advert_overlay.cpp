/*
 * Builds a full-screen advert out of scene objects and keeps its countdown and progress bar up to
 * date. Building makes one root with everything else below it, then keeps references to the root,
 * the bar and the countdown text. Later calls go through those references and check them first,
 * because the scene may have removed the objects meanwhile. Nothing here measures time or ends the
 * advert: the caller passes in the elapsed time and acts on the close callback.
 */
#include "platform/ads/local_advert_overlay.h"

#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/key_shortcut.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rb::engine {

namespace {

namespace colour {
constexpr Color backdrop{0, 0, 0, 0.85f};
constexpr Color panel{0.08f, 0.09f, 0.12f, 0.96f};
constexpr Color track{0.25f, 0.27f, 0.33f, 1};
constexpr Color bar{1, 0.82f, 0.2f, 1};
constexpr Color button{0.93f, 0.45f, 0.12f, 1};
constexpr Color text{1, 1, 1, 1};
constexpr Color faint{1, 1, 1, 0.6f};
} // namespace colour

// Anchors are fractions of the parent, with y growing upwards: offsets from the top are negative
// to move down into the parent, those from the bottom positive.
constexpr Vec2 kTop{0.5f, 1};
constexpr Vec2 kBottom{0.5f, 0};
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Vec2 kTopLeft{0, 1};

SceneObject& box(World& world, SceneObject& parent, const std::string& name, Vec2 anchor, Vec2 position, Vec2 size) {
  SceneObject& o = world.createObject(name, &parent);
  ensureRectTransform(o).place(anchor, position, size);
  return o;
}

Image& image(SceneObject& o, Color color, bool catchesPresses) {
  auto& img = o.addComponent<Image>();
  img.color = color;
  img.raycastTarget = catchesPresses;
  return img;
}

Text& label(World& world, SceneObject& parent, const std::string& name, const std::string& value, Vec2 anchor,
            Vec2 position, Vec2 size, int fontSize, Color color = colour::text) {
  SceneObject& o = box(world, parent, name, anchor, position, size);
  auto& t = o.addComponent<Text>(value);
  t.fontSize = fontSize;
  t.alignment = TextAlignment::MiddleCenter;
  t.color = color;
  return t;
}

// Rounds up, so that 0 shows only when no time is left. The small subtraction absorbs
// floating-point error: 2.0000001 s left reads "2 s", not "3 s". An overrun counts as 0.
std::string wholeSecondsLeft(double elapsed, double duration) {
  int left = static_cast<int>(std::ceil(std::max(0.0, duration - elapsed) - 1e-6));
  return std::to_string(left) + " s";
}

} // namespace

LocalAdvertOverlay LocalAdvertOverlay::build(World& world, const LocalAdvertLook& look, std::function<void()> onClose) {
  SceneObject& root = world.createObject(kObjectName);
  root.addComponent<Canvas>().sortOrder = look.sortOrder;
  ensureRectTransform(root).stretchFull();

  SceneObject& backdrop = world.createObject("Backdrop", &root);
  ensureRectTransform(backdrop).stretchFull();
  image(backdrop, colour::backdrop, true);

  SceneObject& panel = box(world, root, "Panel", kCentre, {}, {780, 460});
  image(panel, colour::panel, false);
  label(world, panel, "Tag", look.rewarded ? "Rewarded video" : "Advert", kTopLeft, {20, -14}, {220, 30}, 20,
        colour::faint)
      .alignment = TextAlignment::MiddleLeft;
  label(world, panel, "Title", look.advert.title, kTop, {0, -60}, {740, 70}, 36);
  // Sits 20 higher in a rewarded advert, to leave room for the hint below it.
  label(world, panel, "Pitch", look.advert.pitch, kCentre, {0, look.rewarded ? 30.0f : 10.0f}, {680, 110}, 26);
  if (look.rewarded)
    label(world, panel, "Hint", "Watch to the end to earn your reward", kCentre, {0, -45}, {680, 34}, 22);

  LocalAdvertOverlay overlay;
  overlay.root_ = root;
  overlay.rewarded_ = look.rewarded;
  overlay.countdown_ = label(world, panel, "Countdown", "", kBottom, {0, 126}, {680, 30}, 22, colour::faint);
  SceneObject& track = box(world, panel, "Progress", kBottom, {0, 100}, {680, 18});
  image(track, colour::track, false);
  SceneObject& fill = world.createObject("Fill", &track);
  ensureRectTransform(fill).stretchFull();
  Image& bar = image(fill, colour::bar, false);
  // The fill spans the whole track and shows a share of itself, so progress sets a fraction and
  // leaves the layout alone.
  bar.type = ImageType::Filled;
  bar.fillMethod = FillMethod::Horizontal;
  bar.setFillAmount(0);
  overlay.progress_ = bar;

  SceneObject& close = box(world, panel, "Close", kBottom, {0, 24}, {260, 60});
  image(close, colour::button, true);
  auto& button = close.addComponent<Button>();
  button.onClick.addRuntime(std::move(onClose));
  for (const char* key : {"escape", "pad.b"}) close.addComponent<KeyShortcut>().key = key;
  label(world, close, "Label", kCloseLabel, kCentre, {}, {260, 60}, 26);

  // Fills in the countdown, created empty above, before the first frame. It reads rewarded_, which
  // must be set by now.
  overlay.showProgress(0, look.duration);
  return overlay;
}

bool LocalAdvertOverlay::present() const {
  // An object may still be reachable after it was marked destroyed, so both cases count as gone.
  SceneObject* root = root_.get();
  return root && !root->isDestroyed();
}

void LocalAdvertOverlay::showProgress(double elapsed, double duration) {
  // A duration of zero or less counts as complete, which also avoids dividing by zero. At 2.5 of
  // 10 s the bar gets 0.25 and the text says 8 s.
  double fraction = duration > 0 ? elapsed / duration : 1.0;
  if (Image* bar = progress_.get()) bar->setFillAmount(static_cast<float>(fraction));
  if (Text* t = countdown_.get()) {
    t->text = (rewarded_ ? "Reward in " : "Closes in ") + wholeSecondsLeft(elapsed, duration);
  }
}

void LocalAdvertOverlay::destroy(World& world) {
  // The check makes a second call, or one after a scene load, do nothing. Clearing the reference
  // then makes present() false at once.
  if (present()) world.destroy(*root_.get());
  root_ = nullptr;
}

} // namespace rb::engine
