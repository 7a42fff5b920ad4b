#pragma once

#include "widget/widget_name.h"

#include <memory>

namespace rb::Quorvo::Widget {

class Tweens;

// What the stack manager asks of a widget.
class IWidget {
public:
  virtual ~IWidget() = default;

  virtual WidgetName Id() const = 0;
  virtual void SetId(WidgetName id) = 0;
  virtual bool IsActive() const = 0;
  virtual void SetIsActive(bool active) = 0;
  virtual bool IsPoolOnLoad() const = 0;
  virtual void SetIsPoolOnLoad(bool pool) = 0;
  // Null when the widget has no tween settings.
  virtual Tweens* GetTweens() = 0;
  virtual void SetTweens(std::shared_ptr<Tweens> tweens) = 0;
  virtual void Init() = 0;
  virtual void Show(bool IsPlayTween) = 0;
  virtual void Hide(bool IsPlayTween) = 0;
  virtual void UpdateWidget() = 0;
  virtual void DestroyWidget() = 0;

protected:
  IWidget() = default;
  IWidget(const IWidget&) = default;
  IWidget& operator=(const IWidget&) = default;
};

} // namespace rb::Quorvo::Widget
