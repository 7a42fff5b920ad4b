/*
 * Builds the particle emitters for a car's smoke, sparks, skid marks, dust, fire and explosion,
 * and hands them to one feedback component on the car. A single helper creates each emitter under
 * a common child of the car, so they move with it, and the rest tunes their looks. buildCar runs
 * this for the player and opponents alike, while the car is still inactive.
 */
#include "content/car_effects.h"

#include "driving/car_feedback.h"
#include "platform/render/particle_system.h"

namespace rb::content {

using engine::SceneObject;
using engine::Vec3;
using engine::World;

void addCarEffects(World& world, SceneObject& car, const CarSpec& spec) {
  using engine::ParticleEffect;
  SceneObject& effects = world.createObject("Effects", &car);
  // Returns a reference so that the caller can tune the new component in place. A setting left
  // alone keeps the particle system's own value, as the smoke's sizes and colours do.
  auto emitter = [&](const char* name, ParticleEffect effect, Vec3 at) -> engine::ParticleSystem& {
    SceneObject& o = world.createObject(name, &effects);
    o.transform().setLocalPosition(at);
    auto& p = o.addComponent<engine::ParticleSystem>();
    p.effect = effect;
    return p;
  };
  // In the car's own space, with +z to the front. A body 1.2 high and 4 long gives {0, 0.54, 1.2}:
  // just under its top at 0.6, and ahead of the middle.
  const Vec3 hood{0, spec.size.y * 0.45f, spec.size.z * 0.3f};
  auto& feedback = car.addComponent<CarFeedback>();

  auto& smoke = emitter("Smoke", ParticleEffect::Smoke, hood);
  smoke.lifetime = 1.8f;
  smoke.speed = 1.6f;
  smoke.spread = 0.35f;
  smoke.drag = 0.6f;
  feedback.smoke = smoke;

  auto& sparks = emitter("Sparks", ParticleEffect::Sparks, {});
  sparks.lifetime = 0.45f;
  sparks.startSize = 0.24f;
  sparks.endSize = 0.06f;
  sparks.speed = 6;
  sparks.spread = 0.9f;
  sparks.drag = 1.5f;
  sparks.gravity = 9;
  sparks.startColor = {1, 0.9f, 0.5f, 1};
  sparks.endColor = {1, 0.35f, 0.05f, 0};
  sparks.additive = true;
  feedback.sparks = sparks;

  auto& skid = emitter("SkidMarks", ParticleEffect::Skid, {});
  skid.flat = true;
  skid.lifetime = 8;
  // Equal sizes keep the mark's width constant while its alpha fades from 0.75 to 0.
  skid.startSize = skid.endSize = 0.32f;
  skid.startColor = {0.02f, 0.02f, 0.02f, 0.75f};
  skid.endColor = {0.02f, 0.02f, 0.02f, 0};
  feedback.skid = skid;

  auto& dust = emitter("Dust", ParticleEffect::Dust, {});
  dust.lifetime = 1.4f;
  dust.startSize = 0.5f;
  dust.endSize = 2.2f;
  dust.speed = 1.2f;
  dust.spread = 0.8f;
  dust.drag = 1.5f;
  dust.startColor = {0.62f, 0.52f, 0.38f, 0.55f};
  dust.endColor = {0.62f, 0.55f, 0.45f, 0};
  feedback.dust = dust;

  auto& fire = emitter("Fire", ParticleEffect::Fire, hood);
  fire.emissionRate = 28;
  fire.lifetime = 0.7f;
  fire.startSize = 0.7f;
  fire.endSize = 0.2f;
  fire.speed = 2.2f;
  fire.spread = 0.3f;
  fire.startColor = {1, 0.62f, 0.2f, 0.9f};
  fire.endColor = {0.9f, 0.15f, 0.02f, 0};
  fire.additive = true;
  feedback.fire = fire;

  // The explosion: a flash, a fireball, then dark smoke and falling debris.
  auto& flash = emitter("Flash", ParticleEffect::Fire, hood);
  flash.lifetime = 0.18f;
  flash.startSize = 3;
  flash.endSize = 4.5f;
  flash.speed = 0;
  flash.startColor = {1, 0.9f, 0.7f, 0.7f};
  flash.endColor = {1, 0.7f, 0.3f, 0};
  flash.additive = true;
  auto& fireball = emitter("Fireball", ParticleEffect::Fire, hood);
  fireball.lifetime = 0.6f;
  fireball.startSize = 1.2f;
  fireball.endSize = 2.4f;
  fireball.speed = 4;
  fireball.spread = 0.9f;
  fireball.drag = 3;
  fireball.startColor = {1, 0.55f, 0.15f, 0.6f};
  fireball.endColor = {0.8f, 0.15f, 0.02f, 0};
  fireball.additive = true;
  auto& cloud = emitter("WreckSmoke", ParticleEffect::Smoke, hood);
  cloud.lifetime = 2.2f;
  cloud.startSize = 1;
  cloud.endSize = 3.2f;
  cloud.speed = 2.5f;
  cloud.spread = 0.8f;
  cloud.drag = 1.2f;
  // Not additive, unlike the fireball: additive blending only brightens what is behind it, so
  // near-black smoke would hardly show.
  cloud.startColor = {0.1f, 0.1f, 0.1f, 0.8f};
  cloud.endColor = {0.15f, 0.15f, 0.15f, 0};
  auto& debris = emitter("Debris", ParticleEffect::Sparks, hood);
  debris.lifetime = 1.2f;
  debris.startSize = debris.endSize = 0.16f;
  debris.speed = 7;
  debris.spread = 0.8f;
  debris.drag = 0.3f;
  debris.gravity = 12;
  debris.startColor = {0.12f, 0.1f, 0.09f, 1};
  debris.endColor = {0.12f, 0.1f, 0.09f, 0.6f};
  feedback.explosion = {flash, fireball, cloud, debris};
  // One count per emitter, in the order of the list above: 2 for the flash, 18 for the fireball,
  // 14 for the smoke, 16 for the debris. Change both lists together.
  feedback.explosionCounts = {2, 18, 14, 16};
}

} // namespace rb::content
