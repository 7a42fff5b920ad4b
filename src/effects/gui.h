#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/render/renderer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rb {

// An immediate-mode picker of sky materials: Prev and Next buttons, or a list of one button per
// material, put the chosen material on the renderer of every model.
class Gui : public engine::Component {
public:
  std::vector<std::shared_ptr<const engine::Material>> mats; // at least one
  std::vector<engine::Ref<engine::SceneObject>> models;      // each with a Renderer

  Gui() = default;
  Gui(const Gui& o) : Component(o), mats(o.mats), models(o.models) {}

  bool showsList() const { return toggle; }
  std::int32_t sky() const { return currentSky; }

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    for (auto& m : models) remap(m);
  }

protected:
  void onGui() override;

private:
  void ApplyMaterial();
  void choose(std::int32_t index);

  bool toggle = false;
  std::int32_t currentSky = 0;
};

} // namespace rb
