/*
 * Builds a small demo scene from a stage and a canvas laid over it. buildEffectsScene registers
 * the coin template first, so that it exists before the overlay's launcher does. It then builds
 * the stage, hands the sky, ball and crate on to the sky picker, adds the tweened box and ends
 * with the overlay. The two local components are bridges: one carries a tween's value to
 * TweenTest, the other ties the end of a coin's flight to DestroyMe.
 */
#include "content/effects_scene.h"

#include "content/ui_builder.h"
#include "effects/actor.h"
#include "effects/auto_type.h"
#include "effects/destroy_me.h"
#include "effects/game_test.h"
#include "effects/generate_coin.h"
#include "effects/gui.h"
#include "effects/tween_test.h"
#include "front_end/camera_framing.h"
#include "platform/render/camera.h"
#include "platform/render/environment.h"
#include "platform/render/renderer.h"
#include "platform/resources/resource_system.h"
#include "platform/tween/tween_system.h"

#include <memory>
#include <string>

namespace rb::content {

namespace {

using engine::Vec3;

constexpr Vec2 kCoinSize{36, 36};
// Follows from the score's place in buildOverlay: 20 units down from the top edge plus half of its
// 50 height gives 45. Change them together, or the coins will miss the number.
constexpr float kScoreFromTop = 45; // (canvas units) the centre of the score line

// Ends a coin when its flight ends.
class CoinLanding : public engine::Component {
public:
  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onFirstFrame() override {
    // The flight's actor is put on the copy by the launcher, after the template was copied.
    auto* actor = object().getComponent<Quorvo::Actor::Actor>();
    auto* destroy = object().getComponent<DestroyMe>();
    // Without a flight or a DestroyMe nothing is connected, and this component leaves the coin
    // where it is.
    if (actor && destroy) actor->OnStop.add(*destroy, &DestroyMe::ItsDestroyTime);
  }
};

// Stands in for a value tween's per-update callback: a hidden carrier's local position is tweened,
// and each frame after the tweens it is handed to TweenTest's setter.
class TweenRelay : public engine::Component {
public:
  engine::Ref<TweenTest> receiver;
  engine::Ref<engine::SceneObject> carrier;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

protected:
  void onLateFrame() override {
    TweenTest* r = receiver.get();
    engine::SceneObject* c = carrier.get();
    if (!r || !c) return;
    Vec3 v = c->transform().localPosition();
    // Only x and y are passed on, so the carrier's z has no effect on the box.
    r->UpdateScoreDisplay({v.x, v.y});
  }
};

std::shared_ptr<const engine::Material> material(const std::string& name, Color color) {
  return std::make_shared<const engine::Material>(engine::Material{name, color});
}

SceneObject& model(World& world, SceneObject& parent, const std::string& name, const char* mesh, Vec3 at, Vec3 size) {
  SceneObject& o = world.createObject(name, &parent);
  o.transform().setLocalPosition(at);
  o.transform().setLocalScale(size);
  auto& r = o.addComponent<engine::Renderer>();
  r.mesh = mesh;
  r.material = material(name, {0.8f, 0.8f, 0.8f, 1});
  return o;
}

// Sky, light, camera and the models that take the chosen sky; returns the models.
std::vector<SceneObject*> buildStage(World& world, SceneObject& stage) {
  auto& air = stage.addComponent<engine::Environment>();
  air.fogDistance = 200;
  SceneObject& cam = world.createObject("EffectsCamera", &stage);
  Vec3 eye{0, 2.5f, -7};
  Vec3 target{0, 0.8f, 0};
  cam.transform().setLocalPosition(eye);
  // Looks along target minus eye, here {0, -1.7, 7}: ahead and slightly down. CameraFraming gets
  // the same two points below, so move the view by changing `eye` and `target`, not the transform
  // alone.
  cam.transform().setLocalRotation(engine::Quat::lookRotation(target - eye));
  cam.addComponent<engine::Camera>().fieldOfView = 50;
  // The whole stage across a narrow screen too.
  auto& framing = cam.addComponent<CameraFraming>();
  framing.eye = eye;
  framing.target = target;

  SceneObject& sky = world.createObject("Sky", &stage);
  sky.transform().setLocalScale({200, 200, 200});
  auto& dome = sky.addComponent<engine::Renderer>();
  dome.mesh = "sky";
  dome.material = material("Sky", air.sky);
  model(world, stage, "Floor", "box", {0, -0.1f, 0}, {20, 0.2f, 20});
  // The floor is left out of the list, so it keeps its own grey material when another sky is
  // picked.
  return {&sky, &model(world, stage, "Ball", "sphere", {-2, 1, 0}, {1.5f, 1.5f, 1.5f}),
          &model(world, stage, "Crate", "box", {2, 0.75f, 0}, {1.5f, 1.5f, 1.5f})};
}

void addSkyPicker(World& world, const std::vector<SceneObject*>& models) {
  auto& picker = world.createObject("SkyPicker").addComponent<Gui>();
  picker.mats = {material("Day", {0.55f, 0.7f, 0.9f, 1}), material("Dusk", {0.85f, 0.5f, 0.35f, 1}),
                 material("Night", {0.08f, 0.1f, 0.22f, 1})};
  for (SceneObject* m : models) picker.models.emplace_back(*m);
}

// A box on the stage moved up and down through TweenTest.
void addTweenedBox(World& world, SceneObject& stage) {
  SceneObject& box = model(world, stage, "TweenedBox", "box", {0, 0.5f, 1}, {0.6f, 0.6f, 0.6f});
  auto& setter = box.addComponent<TweenTest>();
  // The tween moves this separate object, which has no renderer, and the relay passes its position
  // on. It starts at the box's own height of 0.5, so the box does not jump at the start, and takes
  // 1.5 seconds to rise to 2.5.
  SceneObject& carrier = world.createObject("TweenCarrier");
  carrier.transform().setLocalPosition({0, 0.5f, 0});
  auto& relay = carrier.addComponent<TweenRelay>();
  relay.receiver = setter;
  relay.carrier = carrier;
  engine::TweenSystem::of(world).moveLocal(carrier, {0, 2.5f, 0}, 1.5f).setEase(engine::Ease::InOutSine).setPingPong();
}

void buildOverlay(World& world) {
  SceneObject& canvas = makeCanvas(world, "EffectsCanvas", 0);

  engine::Text& title =
      makeText(world, canvas, "Title", "Road Brawl: small effects", {anchor::top, {0, -90}, {600, 60}}, 40);
  auto& typer = title.object().addComponent<AutoType>();
  typer.Typer = title;
  typer.AutoPlay = true;

  engine::Text& score = makeText(world, canvas, "Score", "{5}", {anchor::top, {0, -20}, {300, 50}}, 34);
  score.color = palette::gold;
  // The coins' layer: they fly over everything else on the canvas.
  SceneObject& coins = world.createObject("Coins", &canvas);
  coins.addComponent<engine::RectTransform>().stretchFull();
  auto& launcher = coins.addComponent<GenerateCoin>();
  launcher.Score = score;
  SceneObject& target = world.createObject("CoinTarget");
  const Vec2 screen = engine::screenSizeOf(world);
  // The target stands outside the canvas, so its position is in screen pixels with y counted up
  // from the bottom, and the 45 units must be scaled first. On a screen 1600 high with a canvas
  // scale of 2 that gives 1600 - 90 = 1510.
  target.transform().setPosition({screen.x / 2, screen.y - kScoreFromTop * engine::canvasScaleFor(screen), 0});
  launcher.Target = target;

  SceneObject& note = makePanel(world, canvas, "Note", palette::panel);
  note.getComponent<engine::RectTransform>()->place(anchor::bottom, {0, 60}, {560, 120});
  makeText(world, note, "NoteText", "Tap anywhere for a coin", {anchor::top, {0, -10}, {540, 50}}, 26);
  auto& dismiss = makeButton(world, note, "Dismiss", "Dismiss", {anchor::bottom, {0, 10}, {180, 50}});
  dismiss.onClick.add(note.addComponent<DestroyMe>(), &DestroyMe::ItsDestroyTime);
}

} // namespace

void registerCoin(World& world) {
  auto* resources = &world.require<engine::ResourceSystem>();
  // A world that already has the template keeps it, so a builder that needs coins may call this
  // without knowing whether another did.
  if (resources->hasTemplate("coin")) return;
  resources->registerTemplate("coin", [](World& w, SceneObject& holder) -> SceneObject& {
    SceneObject& coin = w.createObject("Coin", &holder);
    coin.addComponent<engine::RectTransform>().place(anchor::bottomLeft, {}, kCoinSize);
    // With the pivot in the middle, the coin's position means the centre of the disc, which is
    // what has to meet the target point.
    coin.getComponent<engine::RectTransform>()->pivot = anchor::center;
    auto& disc = coin.addComponent<engine::Image>();
    disc.sprite = "circle";
    disc.color = palette::gold;
    // A coin in flight can pass over a button and must not catch the tap meant for it.
    disc.raycastTarget = false;
    coin.addComponent<DestroyMe>();
    coin.addComponent<CoinLanding>();
    return coin;
  });
}

void buildEffectsScene(World& world) {
  registerCoin(world);
  SceneObject& stage = world.createObject("Stage");
  addSkyPicker(world, buildStage(world, stage));
  addTweenedBox(world, stage);
  buildOverlay(world);
}

void addGameTest(World& world) { world.createObject("GameTest").addComponent<GameTest>(); }

} // namespace rb::content
