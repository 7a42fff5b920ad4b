#include "app/game_systems.h"

#include "game_base/preferences.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/local_advertising.h"
#include "platform/audio/audio_system.h"
#include "platform/backends/bullet/bullet_physics.h"
#include "platform/backends/gl/gl_renderer.h"
#include "platform/gui/gui_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/particle_world.h"
#include "platform/resources/resource_system.h"
#include "platform/system/url_system.h"
#include "platform/touch/touch_control_system.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/ui_system.h"

#include <memory>

namespace rb::app {

void installGameSystems(engine::World& world) {
  // First at input: the frame's pointer presses reach the UI's buttons before anything else runs.
  world.addSystem(std::make_unique<engine::UiSystem>());
  // The on-screen controls of windowed play take the fingers the UI left them and write the axes
  // (and the tilt), so they come right after the UI.
  world.reserveSystem<engine::TouchControlSystem>();
  // The immediate-mode GUI starts its frame at input; its controls answer in the GUI pass.
  world.addSystem(std::make_unique<engine::GuiSystem>());
  // Sound state: no step of its own; the sound backend reads it after each frame.
  world.addSystem(std::make_unique<engine::AudioSystem>());
  // The one physics step of each fixed step, then its trigger events; the scene's bodies go with it.
  world.addSystem<engine::PhysicsSystem>(engine::makeBulletPhysics());
  // Holds the advertising service; no step of its own.
  world.addSystem(std::make_unique<engine::AdsSystem>());
  // Templates and data files; forgets the old scene's instances when it has gone, after physics.
  world.addSystem(std::make_unique<engine::ResourceSystem>(engine::defaultAssetRoot()));
  // Web addresses and the warnings about stored values: asked for by components, no step.
  world.addSystem(std::make_unique<engine::UrlSystem>());
  world.addSystem(std::make_unique<StoredValueWarnings>());
  // Tweens, after the routines and before the late steps.
  world.addSystem(std::make_unique<engine::TweenSystem>());
  world.addSystem(std::make_unique<engine::ParticleSimulation>()); // after what moves the emitters
  // The desktop's adverts run in real time after the tweens, whatever the time scale, with the
  // frame's presses already sent, so that a close press ends one in the same frame.
  world.addSystem(std::make_unique<engine::LocalAdvertTicker>());
  // Drawing ends the frame where there is a window; the renderer comes once its context exists.
  world.reserveSystem<gl::GlRenderer>();
}

} // namespace rb::app
