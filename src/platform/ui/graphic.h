#pragma once

#include "platform/engine/component.h"
#include "platform/ui/ui_types.h"

#include <memory>
#include <string>

namespace rb::engine {

class RectTransform;

// Something drawn in the box of its object's RectTransform. Only graphics with raycastTarget
// take the pointer.
class Graphic : public Component {
public:
  Color color;
  bool raycastTarget = true;

  RectTransform* rectTransform() const;
  // The colour's alpha faded by the canvas groups over it.
  float effectiveAlpha() const;

protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
};

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Labels are not meant to catch the pointer, so that a button's label does not stand in for it.
class Text : public Graphic {
public:
  std::string text;
  int fontSize = 14;
  TextAlignment alignment = TextAlignment::UpperLeft;
  // A rim round every glyph keeps a label readable over ground, sky or snow of any brightness.
  float outlineWidth = 0; // (canvas units) 0 draws none
  Color outlineColor{0, 0, 0, 0.85f};

  Text() { raycastTarget = false; }
  explicit Text(std::string value) : Text() { text = std::move(value); }
  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }
};

enum class ImageType { Simple, Sliced, Filled };
// How big a sliced image's corners are drawn, in canvas units.
inline constexpr float kSlicedCorner = 14;
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal; // how a Filled image shows fillAmount

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float amount);

private:
  float fillAmount_ = 1;
};

} // namespace rb::engine
