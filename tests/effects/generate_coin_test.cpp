/*
 * Drives the coin launcher with queued pointer events and checks the score text, the coins under
 * the launcher and their flight. A tap passes through the input queue into one frame, in which the
 * launcher raises the score and creates a coin from the "coin" template. The tween system then
 * moves that coin over the following frames. The score counts from five and is shown in braces.
 */
#include "effects/actor.h"
#include "effects/generate_coin.h"

#include "platform/engine/scene_object.h"
#include "platform/resources/resource_system.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/graphic.h"
#include "support/test_systems.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::SceneObject;
using engine::Vec3;

constexpr Vec3 kTarget{300, 200, 0};

// A launcher with its score text and target, and a plain "coin" template.
struct CoinScene {
  // The resource and tween systems are added while the world is being set up, because the members
  // below already require them. Those members are references into `t`, so `t` must stay first.
  TestWorld t{{}, [](engine::World& w) {
                w.addSystem(std::make_unique<engine::ResourceSystem>(engine::defaultAssetRoot()));
                addSystems<engine::TweenSystem>(w);
              }};
  engine::ResourceSystem& resources = t.world.require<engine::ResourceSystem>();
  engine::Text& score = t.world.createObject("Score").addComponent<engine::Text>();
  SceneObject& target = t.world.createObject("Target");
  GenerateCoin& launcher = t.world.createObject("Coins").addComponent<GenerateCoin>();

  explicit CoinScene(bool withCoin = true) {
    if (withCoin) {
      // The template is a bare object, so whatever else a launched coin carries was added by the
      // launcher.
      resources.registerTemplate("coin", [](engine::World& w, SceneObject& holder) -> SceneObject& {
        return w.createObject("Coin", &holder);
      });
    }
    target.transform().setPosition(kTarget);
    launcher.Score = score;
    launcher.Target = target;
    t.frames(1);
  }
  void tap(engine::Vec2 at) {
    t.world.input().queuePointer({engine::PointerEvent::Kind::Press, at});
    t.world.input().queuePointer({engine::PointerEvent::Kind::Release, at});
    t.frames(1);
  }
  // Launched coins are the launcher's children, and its object has no others in this scene.
  std::vector<SceneObject*> coins() const {
    std::vector<SceneObject*> out;
    for (std::size_t i = 0; i < launcher.object().childCount(); ++i) out.push_back(&launcher.object().child(i));
    return out;
  }
};

void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(GenerateCoinTest, EachTapCountsOneAndLaunchesOneCoin) {
  struct Case {
    int taps;
    const char* shown;
  };
  // Every tap adds one to the initial five: five taps give 5 + 5, shown as "{10}".
  for (Case c : {Case{1, "{6}"}, Case{2, "{7}"}, Case{5, "{10}"}}) {
    CoinScene s;
    for (int i = 0; i < c.taps; ++i) s.tap({100.0f + 10 * i, 50});
    EXPECT_EQ(s.score.text, c.shown) << c.taps << " taps";
    EXPECT_EQ(s.launcher.score(), 5 + c.taps);
    EXPECT_EQ(s.coins().size(), static_cast<std::size_t>(c.taps)) << c.taps << " taps";
  }
}

TEST(GenerateCoinTest, OnlyAPressCounts) {
  CoinScene s;
  s.t.world.input().queuePointer({engine::PointerEvent::Kind::Release, {10, 10}});
  s.t.frames(3);
  // The text is still empty, not "{5}": the launcher writes it only when it counts something.
  EXPECT_EQ(s.score.text, "");
  EXPECT_TRUE(s.coins().empty());
}

TEST(GenerateCoinTest, UpdateScoreStartsFromFive) {
  CoinScene s;
  s.launcher.UpdateScore();
  EXPECT_EQ(s.score.text, "{6}");
}

// The coin starts at the touch point and reaches the target in one second, speeding up on the way;
// the launcher never removes it.
TEST(GenerateCoinTest, CoinFliesFromTheTouchToTheTargetAndStays) {
  CoinScene s;
  s.tap({100, 50});
  ASSERT_EQ(s.coins().size(), 1u);
  SceneObject& coin = *s.coins()[0];
  EXPECT_EQ(coin.name(), "Coin");
  EXPECT_NE(coin.getComponent<Quorvo::Actor::Actor>(), nullptr);
  expectNear(coin.transform().position(), {100, 50, 0});
  s.t.frames(30); // half the flight: an ease-in expo has barely left
  // Halfway, an ease-in expo has covered 2^(10 * (0.5 - 1)) = 1/32 of the way, so x is about 100 +
  // 200/32 = 106, while a linear flight would be at 200.
  EXPECT_LT(coin.transform().position().x, 110);
  s.t.frames(40);
  expectNear(coin.transform().position(), kTarget);
  // Long after the arrival the coin must still be a child of the launcher; removing it is left to
  // others.
  s.t.frames(120);
  EXPECT_FALSE(coin.isDestroyed());
  EXPECT_EQ(s.coins().size(), 1u);
}

TEST(GenerateCoinTest, WithoutTemplateOrTargetTheTapStillCounts) {
  {
    CoinScene s(false);
    s.tap({1, 1});
    EXPECT_EQ(s.score.text, "{6}");
    EXPECT_TRUE(s.coins().empty());
    EXPECT_TRUE(s.t.world.log().contains("there is no template 'coin'"));
  }
  {
    CoinScene s;
    // The constructor has set the target, so it is cleared here, before the tap. The missing
    // target is logged and only the launch is skipped.
    s.launcher.Target = nullptr;
    s.tap({1, 1});
    EXPECT_EQ(s.score.text, "{6}");
    EXPECT_TRUE(s.coins().empty());
    EXPECT_TRUE(s.t.world.log().contains("GenerateCoin on 'Coins' has no Target"));
  }
}

} // namespace
} // namespace rb::test
