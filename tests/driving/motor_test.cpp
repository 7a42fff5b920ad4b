/*
 * Drives a car with a bare motor through fixed steps and checks the boost, the smoke and the
 * engine sound that result. Each test builds its own MotorCar, sets controls through `vp` or
 * fields on `motor`, lets the scene advance, and then reads back the motor's state and the audio
 * and particle components it works on. A change shows its effect after a step, not at the moment
 * it is set. The boost reacts to a fresh press, so most tests start it through pressBoost().
 */
#include "driving/motor.h"
#include "driving_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/render/particle_system.h"

#include <gtest/gtest.h>

#include <cmath>

namespace rb::test {
namespace {

// A car whose engine is the bare base: the engine input stays 0, so the car does not drive itself.
struct MotorCar {
  engine::VehicleRoot* vp = nullptr;
  engine::RigidBody* body = nullptr;
  Motor* motor = nullptr;
  engine::AudioSource* sound = nullptr;
  engine::AudioSource* loop = nullptr;
  engine::ParticleSystem* flame = nullptr;
  engine::ParticleSystem* smoke = nullptr;
  // Must stay the last member: its constructor runs the lambda that fills the pointers above.
  // Declared earlier, it would fill them first and their null initialisers would then wipe them.
  DrivingScene scene;

  MotorCar()
      : scene([this](engine::World& w) {
          engine::SceneObject& car = makeCarBody(w);
          vp = car.getComponent<engine::VehicleRoot>();
          body = car.getComponent<engine::RigidBody>();
          engine::SceneObject& eng = w.createObject("Engine", &car);
          motor = &eng.addComponent<Motor>();
          // Without ignition the motor neither boosts nor sounds, so the tests need it on from the
          // start.
          motor->ignition = true;
          motor->minPitch = 1;
          motor->maxPitch = 2;
          motor->damagePitchWiggle = 2;
          motor->boostStart = "boost start";
          motor->boostEnd = "boost end";
          sound = &eng.addComponent<engine::AudioSource>();
          sound->loop = true;
          engine::SceneObject& loopObj = w.createObject("BoostLoop", &eng);
          loopObj.transform().setLocalPosition({0, 0.5f, -2});
          loop = &loopObj.addComponent<engine::AudioSource>();
          loop->loop = true;
          motor->boostLoopSnd = loop;
          flame = &w.createObject("Flame", &eng).addComponent<engine::ParticleSystem>();
          motor->boostParticles.emplace_back(flame);
          smoke = &w.createObject("Smoke", &eng).addComponent<engine::ParticleSystem>();
          // The full rate, which the motor scales by the lost health: at health 0.5 it emits 20,
          // at health 1 nothing.
          smoke->emissionRate = 40;
          motor->smoke = smoke;
        }) {}

  // The one-shot copy that the engine makes under the loop sound.
  engine::AudioSource* oneShot() const {
    engine::SceneObject& o = loop->object();
    // Takes the last child of the loop's object, and gives null while there is none, so callers
    // step the scene once before asking for it.
    return o.childCount() ? o.child(o.childCount() - 1).getComponent<engine::AudioSource>() : nullptr;
  }
  void steps(int n) { scene.frames(n); }
  // Held from a step in which it was not, so the press counts.
  void pressBoost() {
    vp->setBoost(false);
    steps(1);
    vp->setBoost(true);
    steps(1);
  }
};

TEST(MotorBoost, MakesANonLoopingOneShotSoundUnderTheLoop) {
  MotorCar c;
  c.steps(1);
  engine::AudioSource* shot = c.oneShot();
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(shot, c.loop);
  EXPECT_FALSE(shot->loop);
  EXPECT_EQ(shot->object().transform().localPosition(), engine::Vec3::zero());
  EXPECT_EQ(shot->object().transform().localRotation(), engine::Quat::identity());
  EXPECT_EQ(c.sound->pitch, 1) << "the engine sound starts at the lowest pitch";
}

TEST(MotorBoost, AButtonHeldFromTheStartNeedsAReleaseFirst) {
  MotorCar c;
  c.vp->setAccel(1);
  c.vp->setBoost(true);
  c.steps(10);
  EXPECT_FALSE(c.motor->boosting);
  c.pressBoost();
  EXPECT_TRUE(c.motor->boosting);
}

TEST(MotorBoost, StartsOnlyWhileTheCarIsDriven) {
  struct Case {
    bool hover;
    float throttle;
    float forwardSpeed; // m/s
    bool boosts;
  };
  const Case cases[] = {
      {false, 0, 0, false},   {false, 0.5f, 0, true}, {false, -0.5f, 0, false},
      {false, 0, 2, true},    {false, 0, 1, false},   {false, 0, -2, false},
      {true, -0.5f, 0, true}, {true, 0, -2, true},    {true, 0, 0.5f, false},
  };
  for (const Case& k : cases) {
    MotorCar c;
    c.vp->hover = k.hover;
    c.vp->setAccel(k.throttle);
    c.body->velocity = {0, 0, k.forwardSpeed};
    c.pressBoost();
    EXPECT_EQ(c.motor->boosting, k.boosts)
        << "hover " << k.hover << ", throttle " << k.throttle << ", speed " << k.forwardSpeed;
  }
}

TEST(MotorBoost, HeldWhileStandingBeginsOnceDrivenAndLastsWhileHeld) {
  MotorCar c;
  c.pressBoost();
  c.steps(5);
  EXPECT_FALSE(c.motor->boosting);
  EXPECT_EQ(c.motor->boost, 1) << "nothing burns while standing";
  // The button has been held since pressBoost(), so the throttle alone now lets the waiting press
  // take effect.
  c.vp->setAccel(0.3f);
  c.steps(1);
  EXPECT_TRUE(c.motor->boosting);
  c.steps(50);
  EXPECT_TRUE(c.motor->boosting);
  c.vp->setBoost(false);
  c.steps(1);
  EXPECT_FALSE(c.motor->boosting);
}

TEST(MotorBoost, AFullReserveLasts2000StepsThenEndsOnceWithoutResuming) {
  MotorCar c;
  c.vp->setAccel(1);
  c.pressBoost();
  ASSERT_TRUE(c.motor->boosting);
  engine::AudioSource* shot = c.oneShot();
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->clip, "boost start");
  EXPECT_EQ(shot->playCount(), 1);
  EXPECT_TRUE(c.loop->isPlaying());

  // Starts at 1 because pressBoost() has already run the step in which the boost began.
  int boostingSteps = 1;
  // The bound makes a boost that never ends fail the count below instead of hanging the test.
  for (int i = 0; i < 3000 && c.motor->boosting; ++i) {
    c.steps(1);
    boostingSteps += c.motor->boosting ? 1 : 0;
  }
  // At 0.0005 a step, a reserve of 1 lasts 1 / 0.0005 = 2000 steps.
  EXPECT_EQ(boostingSteps, 2000);
  EXPECT_EQ(c.motor->boost, 0);
  EXPECT_EQ(shot->clip, "boost end");
  EXPECT_EQ(shot->playCount(), 2) << "one start and one end";
  EXPECT_FALSE(c.loop->isPlaying());

  c.steps(20);
  EXPECT_EQ(shot->playCount(), 2) << "the end plays once";
  // The button is still down from the first press, so this separates having a reserve from having
  // a new press.
  c.motor->boost = 1;
  c.steps(20);
  EXPECT_FALSE(c.motor->boosting) << "a refill alone does not resume a held button";
  c.pressBoost();
  EXPECT_TRUE(c.motor->boosting);
}

TEST(MotorBoost, BurnsAFifthPerStepAtATimeScaleOfAFifth) {
  struct Case {
    double timeScale;
    float burnPerStep;
  };
  for (const Case k : {Case{1.0, 0.0005f}, Case{0.2, 0.0001f}}) {
    MotorCar c;
    c.scene.world.setTimeScale(k.timeScale);
    // One fixed step per frame at either scale.
    double frame = engine::FrameClock::kFixedStep / k.timeScale;
    c.vp->setAccel(1);
    c.vp->setBoost(false);
    c.scene.frames(1, frame);
    c.vp->setBoost(true);
    c.scene.frames(1, frame);
    ASSERT_TRUE(c.motor->boosting);
    c.scene.frames(100, frame);
    // The frame that began the boost burns nothing, so 100 burns are expected: 1 - 0.05 = 0.95 at
    // normal speed and 1 - 0.01 = 0.99 at a fifth of it.
    EXPECT_NEAR(c.motor->boost, 1 - 100 * k.burnPerStep, 1e-5f) << "time scale " << k.timeScale;
  }
}

TEST(MotorBoost, ParticlesPlayOnlyWhileBoosting) {
  MotorCar c;
  c.vp->setAccel(1);
  c.steps(2);
  EXPECT_FALSE(c.flame->isPlaying());
  c.pressBoost();
  EXPECT_TRUE(c.flame->isPlaying());
  c.vp->setBoost(false);
  c.steps(1);
  EXPECT_FALSE(c.flame->isPlaying());
}

TEST(MotorHealth, SmokeWobbleAndSoundFollowTheHealth) {
  struct Case {
    float health;
    float smoke;       // emission rate, of the 40 set up
    float wobbleScale; // the wobble's size over damagePitchWiggle
    bool soundOn;
    bool boosts;
  };
  const Case cases[] = {
      {1, 0, 0, true, true},
      {0.5f, 20, 0.05f, true, true},
      {0, 40, 0, false, false},
  };
  for (const Case& k : cases) {
    MotorCar c;
    c.vp->setAccel(1);
    c.motor->health = k.health;
    // Halfway through the pitch range of 1 to 2, which gives the steady pitch 1 + 0.5 * (2 - 1) =
    // 1.5 expected below.
    c.motor->targetPitch = 0.5f;
    c.pressBoost();
    EXPECT_EQ(c.motor->boosting, k.boosts) << "health " << k.health;
    // Frames of 0.05 s follow the target pitch fully, so what remains is the wobble alone.
    for (int i = 0; i < 7; ++i) {
      c.scene.frames(1, 0.05);
      EXPECT_EQ(c.sound->enabled(), k.soundOn) << "health " << k.health;
      EXPECT_FLOAT_EQ(c.smoke->emissionRate, k.smoke) << "health " << k.health;
      // At health 0 the sound is switched off, so its pitch and volume are not checked.
      if (!k.soundOn) continue;
      float t = static_cast<float>(c.scene.world.gameTime());
      // At health 0.5 the swing is 0.05 * 2 = 0.1 either side of 1.5. Several frames are sampled
      // because the sine takes a different value at each game time.
      float wobble = k.wobbleScale * c.motor->damagePitchWiggle * std::sin(100 * t);
      EXPECT_NEAR(c.sound->pitch, 1.5f + wobble, 1e-4f) << "health " << k.health << " at " << t;
      // The volume follows the target pitch from 0.3 upwards: 0.7 * 0.5 + 0.3 = 0.65, with no
      // wobble in it.
      EXPECT_NEAR(c.sound->volume, 0.7f * 0.5f + 0.3f, 1e-5f);
    }
  }
}

TEST(MotorHealth, OutOfRangeHealthIsClampedAtTheNextFixedStep) {
  for (const auto& [set, clamped] : {std::pair{1.7f, 1.0f}, std::pair{-0.3f, 0.0f}, std::pair{0.4f, 0.4f}}) {
    MotorCar c;
    // Gets the motor's first step out of the way, so the clamp is seen in an ordinary later step.
    c.steps(1);
    c.motor->health = set;
    c.steps(1);
    EXPECT_EQ(c.motor->health, clamped) << set;
  }
}

// Health is left full here, so the ignition alone accounts for the silence and the refused boost.
// Turning it back on restores the sound within one step.
TEST(MotorHealth, NoIgnitionSilencesTheEngineAndBlocksTheBoost) {
  MotorCar c;
  c.motor->ignition = false;
  c.vp->setAccel(1);
  c.pressBoost();
  EXPECT_FALSE(c.motor->boosting);
  EXPECT_FALSE(c.sound->enabled());
  c.motor->ignition = true;
  c.steps(1);
  EXPECT_TRUE(c.sound->enabled());
}

} // namespace
} // namespace rb::test
