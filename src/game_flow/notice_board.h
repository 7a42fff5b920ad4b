#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"

#include <memory>
#include <string>

namespace rb {

// One line at the top of the screen, over every other screen, that tells the player about
// something that went wrong outside the game (a save that failed, a link that did not open). It
// counts real time, so that it goes away under a pause as well.
class NoticeBoard : public engine::Component {
public:
  engine::Ref<engine::SceneObject> plate; // shown while a notice is up
  engine::Ref<engine::Text> text;
  double seconds = 5; // (s) real time a notice stays up

  // Shows `message` on the scene's board, in place of any earlier one. Returns false when the
  // scene has none (the message is then only in the log).
  static bool post(engine::World& world, const std::string& message);
  // The scene's board, or null.
  static NoticeBoard* find(engine::World& world);

  void show(const std::string& message);
  bool showing() const;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(plate);
    remap(text);
  }

protected:
  void onFrame() override;

private:
  double hideAt_ = 0;
};

} // namespace rb
