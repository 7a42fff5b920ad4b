#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"
#include "widget/i_widget.h"
#include "widget/tweens.h"

#include <functional>
#include <memory>
#include <string_view>

namespace rb::Quorvo::Widget {

// Invoked at the start of every show or hide of a widget; listeners run in the order added.
class WidgetEvent : public engine::UiEvent {};

// The base of every panel of the widget framework: an id, a shown or hidden state, the pooling
// flag the stack manager reads, and showing and hiding with the tweens of a WidgetTween on the
// same object (at once without one). Its object carries a canvas group: add widgets with
// addWidget<T>(), which puts one there first.
class Widget : public engine::Component, public IWidget {
public:
  WidgetEvent OnShow;
  WidgetEvent OnHide;

  Widget() = default;
  // A copy is configured like its original; its tween settings and canvas group are looked up
  // anew on its own object.
  Widget(const Widget& o);
  ~Widget() override = default;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override;

  WidgetName Id() const override { return m_id; }
  void SetId(WidgetName id) override { m_id = id; }
  bool IsActive() const override { return m_isActive; }
  void SetIsActive(bool active) override { m_isActive = active; }
  bool IsPoolOnLoad() const override { return m_isPool; }
  void SetIsPoolOnLoad(bool pool) override { m_isPool = pool; }
  // The settings of the WidgetTween on this object, looked up once found; null without one.
  Tweens* GetTweens() override;
  void SetTweens(std::shared_ptr<Tweens> tweens) override { m_tween = std::move(tweens); }

  // A hook for the manager, called on every push before Show.
  void Init() override {}
  // OnShow, then the object is activated, the show tweens start when asked for and there are
  // settings, and the widget is shown and interactable.
  void Show(bool IsPlayTween) override;
  // OnHide, then the hide tweens with deactivation at the first one's end when asked for and a
  // channel is on, else deactivation at once; the widget reads hidden at once either way.
  void Hide(bool IsPlayTween) override;
  // A hook for the manager's UpdateWidget.
  void UpdateWidget() override {}
  // The object goes at the end of the frame.
  void DestroyWidget() override;

  // The canvas group on this object; a missing one is reported in the debug log.
  engine::CanvasGroup* GetCanvasGroup();

protected:
  // Takes the tween settings of the WidgetTween on this object, if there is one.
  void onCreate() override;

  // Adds `handler` as a click listener of `button`; an unfilled button field, named `field`, is
  // reported instead. Returns the listener's id (0 when none was added).
  engine::UiListenerId ListenToClick(const engine::Ref<engine::Button>& button, std::string_view field,
                                     std::function<void()> handler);
  static void StopListening(const engine::Ref<engine::Button>& button, engine::UiListenerId& id);

private:
  WidgetName m_id = WidgetName::MainMenu;
  bool m_isActive = false;
  bool m_isPool = false;
  std::shared_ptr<Tweens> m_tween;
  engine::Ref<engine::CanvasGroup> m_canvasGroup;
};

// Adds a widget of class W to `object`, with the canvas group that every widget's object carries.
template <class W, class... Args>
W& addWidget(engine::SceneObject& object, Args&&... args) {
  if (!object.getComponent<engine::CanvasGroup>()) object.addComponent<engine::CanvasGroup>();
  return object.addComponent<W>(std::forward<Args>(args)...);
}

} // namespace rb::Quorvo::Widget
