#include "platform/ui/graphic.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace rb::engine {

RectTransform* Graphic::rectTransform() const { return object().getComponent<RectTransform>(); }

float Graphic::effectiveAlpha() const { return color.a * CanvasGroup::alphaAt(object()); }

void Image::setFillAmount(float amount) {
  // A NaN from a division by a zero maximum would otherwise stick.
  fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

} // namespace rb::engine
