/*
 * Assembles the UI pieces that the screens are made of, as scene objects with a transform and
 * their drawing or input components. The placed pieces all start from makeBox, and the HUD
 * variants restyle what makeImage and makeText return. The returned references point to components
 * the scene objects hold, so callers go on to adjust them or attach handlers.
 */
#include "content/ui_builder.h"

#include "effects/ui_motion.h"
#include "platform/ui/text_counter.h"

namespace rb::content {

SceneObject& makeCanvas(World& world, const std::string& name, int sortOrder, SceneObject* parent) {
  SceneObject& o = world.createObject(name, parent);
  o.addComponent<engine::Canvas>().sortOrder = sortOrder;
  o.addComponent<engine::RectTransform>().stretchFull();
  return o;
}

// Fills its parent instead of taking a Place, and unlike makeImage leaves the image's
// raycastTarget at its default.
SceneObject& makePanel(World& world, SceneObject& parent, const std::string& name, Color color) {
  SceneObject& o = world.createObject(name, &parent);
  o.addComponent<engine::RectTransform>().stretchFull();
  o.addComponent<engine::Image>().color = color;
  return o;
}

SceneObject& makeBox(World& world, SceneObject& parent, const std::string& name, Place place) {
  SceneObject& o = world.createObject(name, &parent);
  o.addComponent<engine::RectTransform>().place(place.anchor, place.position, place.size);
  return o;
}

engine::Image& makeImage(World& world, SceneObject& parent, const std::string& name, Place place, Color color,
                         const std::string& sprite) {
  SceneObject& o = makeBox(world, parent, name, place);
  auto& image = o.addComponent<engine::Image>();
  image.color = color;
  image.sprite = sprite;
  // Plain images take no presses, so an icon or plate laid over a button doesn't block it.
  image.raycastTarget = false;
  return image;
}

engine::Text& makeText(World& world, SceneObject& parent, const std::string& name, const std::string& text, Place place,
                       int fontSize) {
  SceneObject& o = makeBox(world, parent, name, place);
  auto& t = o.addComponent<engine::Text>(text);
  t.fontSize = fontSize;
  t.alignment = engine::TextAlignment::MiddleCenter;
  t.color = palette::text;
  return t;
}

engine::Button& makeButton(World& world, SceneObject& parent, const std::string& name, const std::string& label,
                           Place place, Color color) {
  SceneObject& o = makeBox(world, parent, name, place);
  // Added directly rather than through makeImage, which would turn off the raycastTarget that
  // presses on the button rely on.
  o.addComponent<engine::Image>().color = color;
  auto& button = o.addComponent<engine::Button>();
  // The child's name matters: screens find it with findChild("Label") to move the caption after
  // the button is made.
  makeText(world, o, "Label", label, {anchor::center, {}, place.size}, 26);
  return button;
}

void slidesIn(SceneObject& screen) { screen.addComponent<SlideIn>(); }

void popsIn(SceneObject& box) { box.addComponent<PopIn>(); }

void countsUp(engine::Text& text, bool fromZero) {
  auto& counter = text.object().addComponent<engine::TextCounter>();
  // With fromZero the first value is counted up to as well, over 0.5 s instead of 0.4 s.
  counter.countFirstValue = fromZero;
  counter.seconds = fromZero ? 0.5 : 0.4;
}

engine::Image& hudPlate(World& world, SceneObject& parent, const std::string& name, Place place,
                        const std::string& sprite) {
  auto& image = makeImage(world, parent, name, place, kHudPlate, sprite);
  image.type = engine::ImageType::Sliced;
  return image;
}

engine::Text& hudText(World& world, SceneObject& parent, const std::string& name, const std::string& text, Place place,
                      int fontSize) {
  auto& t = makeText(world, parent, name, text, place, fontSize);
  // The outline steps up with the font: 24 and 30 get 1.5, 36 and above get 2.
  t.outlineWidth = fontSize >= 36 ? 2.0f : 1.5f;
  return t;
}

} // namespace rb::content
