/*
 * Writes a stored total as a plain number into the text control on the same object. Both lifecycle
 * hooks and the static refreshShown() go through refresh(), which reads the store anew each time.
 */
#include "game_base/stored_total_text.h"

#include "game_base/preferences.h"
#include "platform/engine/world.h"
#include "platform/ui/graphic.h"

#include <string>

namespace rb {

void StoredTotalText::refreshShown(engine::World& world) {
  world.visitActive([](engine::SceneObject& o) {
    if (auto* shown = o.getComponent<StoredTotalText>()) shown->refresh();
    return true;
  });
}

void StoredTotalText::refresh() {
  engine::Text* label = object().getComponent<engine::Text>();
  // Without a text control there is nothing to update, so each refresh only warns.
  if (!label) {
    world().log().warning("the total text " + object().name() + " has no text control to show it on");
    return;
  }
  const StoredValues stored(world());
  const int value = total == Total::Score ? stored.totalScore() : stored.starTotal();
  label->text = std::to_string(value);
}

void StoredTotalText::onActivate() { refresh(); }

void StoredTotalText::onFirstFrame() { refresh(); }

} // namespace rb
