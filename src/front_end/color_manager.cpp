#include "front_end/color_manager.h"

#include "platform/engine/world.h"

#include <string>

namespace rb {

bool ColorManager::paintable() const {
  if (mat.size() < kCount || a.size() < kCount) {
    world().log().warning("ColorManager needs four materials and four objects");
    return false;
  }
  for (int k = 0; k < kCount; ++k) {
    const engine::SceneObject* o = a[static_cast<std::size_t>(k)].get();
    if (!o || !o->getComponent<engine::Renderer>()) {
      world().log().warning("ColorManager: painted object " + std::to_string(k) + " has no renderer");
      return false;
    }
  }
  return true;
}

void ColorManager::paint(int shift) {
  for (int k = 0; k < kCount; ++k) {
    a[static_cast<std::size_t>(k)]->getComponent<engine::Renderer>()->material =
        mat[static_cast<std::size_t>((k + shift) % kCount)];
  }
}

void ColorManager::onFirstFrame() {
  if (paintable()) paint(0);
}

void ColorManager::OnClick() {
  if (!paintable()) return;
  const Press p = press(temp);
  paint(p.shift);
  temp = p.nextTemp;
}

} // namespace rb
