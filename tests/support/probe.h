/*
 * Lets a test see which lifecycle and frame steps a component receives, and in what order, by
 * appending one text entry per step to a journal that the test can hold as well.
 */
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"

#include <memory>
#include <string>
#include <vector>

namespace rb::test {

// Records every engine step it receives into a shared journal, as "name:step".
class Probe : public engine::Component {
public:
  using Journal = std::vector<std::string>;
  Probe(std::shared_ptr<Journal> journal, std::string name) : journal_(std::move(journal)), name_(std::move(name)) {}

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }

  // When false, the fixed, frame and late steps stay out of the journal, so a long run leaves only
  // its lifecycle entries.
  bool recordFrames = true;
  engine::Ref<engine::SceneObject> link; // a reference that a copy must remap

protected:
  void onCreate() override { note("create"); }
  void onActivate() override { note("activate"); }
  void onDeactivate() override { note("deactivate"); }
  void onFirstFrame() override { note("first"); }
  void onFixedStep() override {
    if (recordFrames) note("fixed");
  }
  void onFrame() override {
    if (recordFrames) note("frame");
  }
  void onLateFrame() override {
    if (recordFrames) note("late");
  }
  void onDestroy() override { note("destroy"); }
  void remapRefs(const engine::RefRemap& remap) override { remap(link); }

private:
  // The journal must not be null, as it is used unchecked. Shared ownership keeps it alive for the
  // entry that onDestroy writes.
  void note(const char* step) { journal_->push_back(name_ + ":" + step); }
  std::shared_ptr<Journal> journal_;
  std::string name_;
};

} // namespace rb::test
