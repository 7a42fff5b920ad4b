#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/render/renderer.h"

#include <memory>
#include <vector>

namespace rb {

// Paints four objects from four materials and, at each press, turns the materials round over them
// in a fixed cycle of four presses.
class ColorManager : public engine::Component {
public:
  static constexpr int kCount = 4; // entries of `mat` and `a` that are used

  std::vector<std::shared_ptr<const engine::Material>> mat;
  std::vector<engine::Ref<engine::SceneObject>> a; // each carries a Renderer

  // What one press does, given the press phase before it: object k gets material
  // (k + shift) mod 4, and the phase moves on to `nextTemp`.
  struct Press {
    int shift;
    int nextTemp;
    friend constexpr bool operator==(Press, Press) = default;
  };
  static constexpr Press press(int temp) {
    const bool inCycle = temp >= 1 && temp <= 3;
    return inCycle ? Press{temp - 1, temp + 1} : Press{3, 1};
  }

  void OnClick();

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    for (auto& object : a) remap(object);
  }

protected:
  void onFirstFrame() override;

private:
  bool paintable() const;
  void paint(int shift);

  int temp = 0; // press phase
};

} // namespace rb
