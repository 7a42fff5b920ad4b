/*
 * Builds a sample menu in code: six widget templates and the scene that shows them. Each build
 * function makes a root panel under the holder it is given, adds children sized as shares of that
 * panel, passes its buttons to the widget's Bind, fills in the tween settings and last puts the
 * root where its show tween starts. The functions are registered by path with the resource system,
 * which buildWidgetScene does before it creates the widget manager and the loader.
 */
#include "content/widget_scene.h"

#include "content/ui_builder.h"
#include "effects/actor.h"
#include "platform/resources/resource_system.h"
#include "widget/load_main_menu_widget.h"
#include "widget/setting_button.h"
#include "widget/w_audio_settings.h"
#include "widget/w_game_settings.h"
#include "widget/w_main_menu.h"
#include "widget/w_mini_game.h"
#include "widget/w_save_changes.h"
#include "widget/w_setting.h"
#include "widget/widget_manager.h"
#include "widget/widget_tween.h"

#include <string>

namespace rb::content {
namespace {

namespace W = Quorvo::Widget;
using engine::Vec3;

namespace colors {
constexpr Color backdrop{0.09f, 0.11f, 0.15f, 1};
constexpr Color mainPanel{0.13f, 0.15f, 0.21f, 1};
constexpr Color settingsPanel{0.17f, 0.2f, 0.28f, 1};
constexpr Color subPanel{0.22f, 0.25f, 0.34f, 1};
constexpr Color gamePanel{0.1f, 0.24f, 0.3f, 1};
constexpr Color close{0.42f, 0.45f, 0.53f, 1};
constexpr Color blue{0.2f, 0.5f, 0.85f, 1};
constexpr Color green{0.2f, 0.66f, 0.3f, 1};
constexpr Color toggleOff{0.36f, 0.38f, 0.44f, 1};
constexpr Color hint{0.7f, 0.74f, 0.8f, 1};
} // namespace colors

// A widget's root: a panel of `size` whose centre is `offset` from the canvas's centre, with its
// widget and tween settings. The template starts where the show tweens start, so that the frame
// before the copy's first tween step already shows that.
template <class WidgetClass>
struct Root {
  // These are references to what makeRoot has just made: a Root is a short-lived handle for one
  // build function and owns nothing.
  SceneObject& object;
  WidgetClass& widget;
  W::Tweens& tweens;
  Vec2 offset;

  // Call this last, once the tween settings are filled in: it reads the flags and the From values,
  // and a flag that is still off leaves that part of the transform alone.
  void startAtShowValues() {
    if (tweens.IsPosition) {
      // Screen fractions on the reference canvas, as an offset from where the layout puts the panel.
      const Vec3 f = tweens.sPosition.From;
      const Vec2 size = engine::kCanvasReferenceSize;
      // The layout already adds `offset`, so it is taken off here. With no offset, a From of {0.5,
      // -0.5} gives x = 0 and y = minus one canvas height: the panel starts a full canvas height
      // below its place.
      object.transform().setLocalPosition({(f.x - 0.5f) * size.x - offset.x, (f.y - 0.5f) * size.y - offset.y, f.z});
    }
    if (tweens.IsScale) object.transform().setLocalScale(tweens.sScale.From);
  }
};

// `offset` goes both to the layout and into the returned Root, so the two cannot differ. `tweens`
// refers to the data the new WidgetTween points at, so what a build function writes through it
// reaches the component.
template <class WidgetClass>
Root<WidgetClass> makeRoot(World& world, SceneObject& holder, const std::string& name, Vec2 size, Vec2 offset,
                           Color color) {
  SceneObject& o = world.createObject(name, &holder);
  o.addComponent<engine::RectTransform>().place(anchor::center, offset, size);
  o.addComponent<engine::Image>().color = color;
  auto& widget = W::addWidget<WidgetClass>(o);
  auto& tweens = *o.addComponent<W::WidgetTween>().TweenData;
  return {o, widget, tweens, offset};
}

// Sub-widgets grow out of the one under them.
void scaleIn(W::Tweens& t, float time, float from, engine::Ease ease) {
  t.IsScale = true;
  // The order is time, end scale, start scale: with `from` at 0.5 the panel grows from half size
  // to full size. `eScale` takes it back to the same small scale on hiding, and z stays 1
  // throughout.
  t.sScale = {time, Vec3::one(), {from, from, 1}};
  t.eScale = {from, from, 1};
  t.TweenType = ease;
}

// Boxes that take a share of the widget, so that they shrink and grow with it.
void stretchTo(SceneObject& o, Vec2 aMin, Vec2 aMax) { o.getComponent<engine::RectTransform>()->stretch(aMin, aMax); }

// `aMin` and `aMax` are the button's lower left and upper right corners as fractions of the
// parent. In the 520 by 380 main menu, {0.18, 0.45} to {0.82, 0.63} comes to about 333 by 68.
engine::Button& button(World& world, SceneObject& parent, const std::string& name, const std::string& label, Vec2 aMin,
                       Vec2 aMax, Color color = palette::button) {
  engine::Button& b = makeButton(world, parent, name, label, {anchor::center, {}, {240, 56}}, color);
  stretchTo(b.object(), aMin, aMax);
  return b;
}

// The heading takes the strip from 0.78 to 0.97 of the panel's height, so a widget's other
// children have to end below 0.78; the highest of them, the Audio button, ends at 0.74.
engine::Text& heading(World& world, SceneObject& parent, const std::string& text) {
  engine::Text& t = makeText(world, parent, "Heading", text, {anchor::center, {}, {400, 60}}, 34);
  stretchTo(t.object(), {0, 0.78f}, {1, 0.97f});
  t.color = palette::gold;
  return t;
}

SceneObject& buildMainMenu(World& world, SceneObject& holder) {
  auto root = makeRoot<W::wMainMenu>(world, holder, "MainMenuWidget", {520, 380}, {}, colors::mainPanel);
  heading(world, root.object, "Main Menu");
  auto& settings = button(world, root.object, "SettingsButton", "Settings", {0.18f, 0.45f}, {0.82f, 0.63f});
  auto& miniGame =
      button(world, root.object, "MiniGameButton", "Mini Game", {0.18f, 0.16f}, {0.82f, 0.34f}, colors::blue);
  // Bind takes the buttons by position, so the order here decides which one opens what.
  root.widget.Bind(settings, miniGame);
  // Slides up from below the screen to its centre, and back down when hidden.
  W::Tweens& t = root.tweens;
  t.IsPosition = true;
  // Time, end and start, as screen fractions: y runs from -0.5 up to 0.5 while x stays in the
  // middle. The hide end in `ePosition` equals this start, so the panel leaves the way it came.
  t.sPosition = {0.6f, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
  t.ePosition = {0.5f, -0.5f, 0};
  t.TweenType = engine::Ease::OutCubic;
  root.startAtShowValues();
  return root.object;
}

// The three upper buttons are each 0.14 of the height with gaps of 0.04, about 17 units on this
// 420 high panel; a new row needs all these fractions shifted.
SceneObject& buildSetting(World& world, SceneObject& holder) {
  auto root = makeRoot<W::wSetting>(world, holder, "SettingWidget", {440, 420}, {60, -30}, colors::settingsPanel);
  heading(world, root.object, "Settings");
  auto& audio = button(world, root.object, "AudioButton", "Audio", {0.2f, 0.6f}, {0.8f, 0.74f});
  auto& game = button(world, root.object, "GameButton", "Game", {0.2f, 0.42f}, {0.8f, 0.56f});
  auto& save = button(world, root.object, "SaveButton", "Save", {0.2f, 0.24f}, {0.8f, 0.38f});
  auto& close = button(world, root.object, "CloseButton", "Close", {0.3f, 0.05f}, {0.7f, 0.17f}, colors::close);
  root.widget.Bind(audio, game, save, close);
  // OutBack runs a little past full size before it settles, so the panel briefly covers more than
  // its laid-out box.
  scaleIn(root.tweens, 0.3f, 0.5f, engine::Ease::OutBack);
  root.startAtShowValues();
  return root.object;
}

// A toggle whose colour turns from grey to green when it is switched on, and back when off.
void musicToggle(World& world, SceneObject& parent) {
  engine::Text& label = makeText(world, parent, "MusicLabel", "Music", {anchor::center, {}, {160, 50}}, 28);
  stretchTo(label.object(), {0.1f, 0.42f}, {0.5f, 0.62f});
  engine::Image& image = makeImage(world, parent, "MusicToggle", {anchor::center, {}, {110, 44}}, colors::toggleOff);
  SceneObject& o = image.object();
  stretchTo(o, {0.55f, 0.44f}, {0.85f, 0.6f});
  // The toggle sits on this image's object and is worked through it, so the image has to take the
  // pointer.
  image.raycastTarget = true;
  auto& toggle = o.addComponent<engine::Toggle>();
  o.addComponent<engine::CanvasGroup>();
  auto& actor = o.addComponent<Quorvo::Actor::Actor>();
  actor.Type = Quorvo::Actor::ActingType::Color;
  actor.ActorData.IsActive = true;
  actor.ActorData.IsOnce = true;
  actor.ActorData.Time = 0.25f;
  actor.ActorData.TweenType = engine::Ease::OutQuad;
  // From equals the colour the image was made with, so the first change starts without a jump.
  // Alpha is 1 at both ends, so the toggle never fades.
  actor.ActorData.From = {colors::toggleOff.r, colors::toggleOff.g, colors::toggleOff.b, 1};
  actor.ActorData.To = {colors::green.r, colors::green.g, colors::green.b, 1};
  auto& setting = o.addComponent<W::SettingButton>();
  setting.ToggleButtonActor = actor;
  toggle.onValueChanged.add(setting, &W::SettingButton::OnToggleSet);
}

// Each widget up the stack sits a little lower and further right than the one under it, by little
// enough that the stack stays on a phone held upright.
constexpr Vec2 kSubSize{380, 270};
// This is measured from the canvas's centre, not from the settings panel. Against that panel's
// {60, -30} it is 30 further right and 50 lower, and both right edges end 280 from the centre (60
// + 220 and 90 + 190).
constexpr Vec2 kSubOffset{90, -80};

SceneObject& buildAudioSettings(World& world, SceneObject& holder) {
  auto root = makeRoot<W::wAudioSettings>(world, holder, "AudioWidget", kSubSize, kSubOffset, colors::subPanel);
  heading(world, root.object, "Audio");
  musicToggle(world, root.object);
  // Only the close button goes to the widget; the music toggle is wired to its own SettingButton
  // in musicToggle.
  root.widget.Bind(button(world, root.object, "CloseButton", "Close", {0.28f, 0.08f}, {0.72f, 0.28f}, colors::close));
  scaleIn(root.tweens, 0.3f, 0.5f, engine::Ease::OutBack);
  root.startAtShowValues();
  return root.object;
}

SceneObject& buildGameSettings(World& world, SceneObject& holder) {
  auto root = makeRoot<W::wGameSettings>(world, holder, "GameWidget", kSubSize, kSubOffset, colors::subPanel);
  heading(world, root.object, "Game");
  engine::Text& note =
      makeText(world, root.object, "GameNote", "Difficulty: Normal", {anchor::center, {}, {320, 50}}, 26);
  stretchTo(note.object(), {0.05f, 0.42f}, {0.95f, 0.62f});
  root.widget.Bind(button(world, root.object, "CloseButton", "Close", {0.28f, 0.08f}, {0.72f, 0.28f}, colors::close));
  scaleIn(root.tweens, 0.3f, 0.5f, engine::Ease::OutBack);
  root.startAtShowValues();
  return root.object;
}

SceneObject& buildSaveChanges(World& world, SceneObject& holder) {
  auto root = makeRoot<W::wSaveChanges>(world, holder, "SaveWidget", kSubSize, kSubOffset, colors::subPanel);
  heading(world, root.object, "Save changes?");
  auto& yes = button(world, root.object, "YesButton", "Yes", {0.1f, 0.12f}, {0.45f, 0.36f}, colors::green);
  auto& no = button(world, root.object, "NoButton", "No", {0.55f, 0.12f}, {0.9f, 0.36f}, palette::danger);
  // Yes comes first and No second; swapped, each button would do the other's work.
  root.widget.Bind(yes, no);
  scaleIn(root.tweens, 0.3f, 0.5f, engine::Ease::OutBack);
  root.startAtShowValues();
  return root.object;
}

SceneObject& buildMiniGame(World& world, SceneObject& holder) {
  auto root = makeRoot<W::wMiniGame>(world, holder, "MiniGameWidget", {560, 360}, {}, colors::gamePanel);
  heading(world, root.object, "Mini Game");
  // The text is handed to the widget through Bind below, so the widget can reach it without
  // searching for it by name.
  engine::Text& lucky = makeText(world, root.object, "LuckyText", "Press Space for your lucky number",
                                 {anchor::center, {}, {500, 80}}, 30);
  stretchTo(lucky.object(), {0.04f, 0.4f}, {0.96f, 0.66f});
  lucky.color = palette::gold;
  auto& close = button(world, root.object, "CloseButton", "Close", {0.3f, 0.08f}, {0.7f, 0.26f}, colors::close);
  root.widget.Bind(close, lucky);
  // The default easing of the settings: it bounces in.
  scaleIn(root.tweens, 0.5f, 0.3f, W::Tweens{}.TweenType);
  root.startAtShowValues();
  return root.object;
}

} // namespace

// The build functions are passed, not called: nothing is created here, and each must keep the
// shape of taking a world and a holder and returning the root object.
void registerWidgetTemplates(engine::ResourceSystem& resources) {
  resources.registerTemplate("Widgets/MainMenu", buildMainMenu);
  resources.registerTemplate("Widgets/Setting", buildSetting);
  resources.registerTemplate("Widgets/AudioSettings", buildAudioSettings);
  resources.registerTemplate("Widgets/GameSettings", buildGameSettings);
  resources.registerTemplate("Widgets/SaveChanges", buildSaveChanges);
  resources.registerTemplate("Widgets/MiniGame", buildMiniGame);
}

void buildWidgetScene(World& world) {
  if (auto* resources = world.system<engine::ResourceSystem>()) {
    registerWidgetTemplates(*resources);
  } else {
    // The scene is still built after this error, but the widgets then have no templates from here
    // to be made from.
    world.log().error("widgets scene: there are no resources to register the widget templates with");
  }
  SceneObject& canvas = makeCanvas(world, "WidgetCanvas", 0);
  // The tag is set before the manager and the loader exist, and its text comes from the manager's
  // own constant so that there is one spelling to maintain.
  canvas.setTag(std::string(W::WidgetManager::kParentTag));
  // The backdrop fills the canvas, so it is kept from taking the pointer. The unchecked
  // getComponent relies on makePanel giving its box an image.
  makePanel(world, canvas, "Backdrop", colors::backdrop).getComponent<engine::Image>()->raycastTarget = false;
  makeText(world, canvas, "Title", "WIDGET SAMPLE", {anchor::top, {0, -24}, {600, 70}}, 44).color = palette::button;
  makeText(world, canvas, "Hint", "In the mini game, Space draws a lucky number", {anchor::bottom, {0, 18}, {600, 40}},
           22)
      .color = colors::hint;
  // The manager is created ahead of the loader, which opens the main widget; keep this order.
  world.createObject("WidgetManager").addComponent<W::WidgetManager>();
  world.createObject("MainMenuLoader").addComponent<W::LoadMainMenuWidget>();
}

} // namespace rb::content
