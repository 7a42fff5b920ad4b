/*
 * Creates the long-lived objects behind the menus (game state with its sounds, adverts,
 * preferences and the screen manager) and holds small helpers that screen builders share.
 * buildGameState has to run before the first addScreen call, since it sets the parts.screens
 * pointer that addScreen follows without a check.
 */
#include "advertising/ads_manager.h"
#include "content/game_scene_parts.h"
#include "game_base/stored_total_text.h"
#include "game_flow/data_manager.h"
#include "game_flow/game_manager.h"
#include "game_flow/init_preferences.h"
#include "game_flow/sound_setting.h"
#include "game_flow/ui_manager.h"

namespace rb::content {

void addScreen(GameSceneParts& parts, UIScreen& screen) { parts.screens->UI_LIST.emplace_back(&screen); }

void closesOnClick(engine::Button& button, SceneObject& target) {
  engine::Ref<SceneObject> ref(target);
  // The handler outlives this call, so it captures a Ref and tests it at each click; if the target
  // is gone, the click does nothing.
  button.onClick.addRuntime([ref] {
    if (SceneObject* o = ref.get()) o->setActive(false);
  });
}

engine::Text& makeTotalText(World& world, SceneObject& parent, const std::string& name, bool stars, Place at,
                            int fontSize) {
  engine::Text& text = makeText(world, parent, name, "0", at, fontSize);
  // The flag picks the total: true, as for GarageStars, gives Stars; false, as for GarageScore,
  // gives Score.
  text.object().addComponent<StoredTotalText>().total =
      stars ? StoredTotalText::Total::Stars : StoredTotalText::Total::Score;
  return text;
}

void buildGameState(World& world, GameSceneParts& parts) {
  SceneObject& o = world.createObject("GameManager");
  auto& gm = o.addComponent<GameManager>();
  // The sounds belong to the game state's object, since the first one outlives every scene.
  auto& click = world.createObject("ClickSound", &o).addComponent<engine::AudioSource>();
  click.clip = "click";
  click.spatial = false;
  SceneObject& music = world.createObject("Music", &o);
  auto& song = music.addComponent<engine::AudioSource>();
  song.clip = "menu_music";
  song.loop = true;
  song.playOnActivate = true;
  song.isMusic = true;
  o.addComponent<SoundSetting>();
  // buttonSound refers to the audio source itself, bg_sound to the whole object that carries the
  // song.
  gm.buttonSound = click;
  gm.bg_sound = music;

  world.createObject("AdsManager").addComponent<AdsManager>().PlazaAdAppIdAndroid = "roadbrawl-desktop";
  world.createObject("InitPreferences").addComponent<InitPreferences>();
  parts.screens = &world.createObject("UIManager").addComponent<UIManager>();
}

} // namespace rb::content
