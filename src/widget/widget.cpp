/*
 * Gives widgets their shared showing, hiding and button wiring. Show and Hide raise their event
 * first, then change the object's active state, with tweens taken from a WidgetTween on the same
 * object when asked for. Derived classes extend onCreate and pair each ListenToClick with a
 * StopListening on the same id.
 */
#include "widget/widget.h"

#include "platform/engine/world.h"
#include "widget/widget_tween.h"

#include <string>

namespace rb::Quorvo::Widget {

// The cached tween settings and canvas group are not copied, so a copy looks them up on its own
// object.
Widget::Widget(const Widget& o)
    : Component(o), IWidget(o), OnShow(o.OnShow), OnHide(o.OnHide), m_id(o.m_id), m_isActive(o.m_isActive),
      m_isPool(o.m_isPool) {}

void Widget::remapRefs(const engine::RefRemap& remap) {
  OnShow.remapRefs(remap);
  OnHide.remapRefs(remap);
}

void Widget::onCreate() {
  if (auto* tween = object().getComponent<WidgetTween>()) m_tween = tween->TweenData;
}

Tweens* Widget::GetTweens() {
  if (!m_tween) {
    // Tried again here, so a WidgetTween added after creation, or asked for before it, is still
    // found.
    if (auto* tween = object().getComponent<WidgetTween>()) m_tween = tween->TweenData;
  }
  return m_tween.get();
}

engine::CanvasGroup* Widget::GetCanvasGroup() {
  if (!m_canvasGroup) {
    if (auto* group = object().getComponent<engine::CanvasGroup>()) {
      m_canvasGroup = group;
    } else {
      // A missing group is not remembered, so each call searches and logs again.
      world().log().info("<color=red>Attach a CanvasGroup to the Widget's object:</color> " + object().name());
    }
  }
  return m_canvasGroup.get();
}

void Widget::Show(bool IsPlayTween) {
  // Listeners run before the object is activated and before the active flag changes.
  OnShow.invoke();
  object().setActive(true);
  if (Tweens* tweens = GetTweens(); IsPlayTween && tweens) tweens->PerformOnShowTweens(object());
  m_isActive = true;
  if (engine::CanvasGroup* group = GetCanvasGroup()) group->interactable = true;
}

void Widget::Hide(bool IsPlayTween) {
  OnHide.invoke();
  Tweens* tweens = GetTweens();
  // With no channel enabled no completion would ever run, and the object would stay active; that
  // case takes the immediate branch.
  if (IsPlayTween && tweens && tweens->HasChannel()) {
    // Later completions deactivate an inactive object again, which changes nothing.
    tweens->PerformOnHideTweens(object(), [self = engine::Ref<engine::SceneObject>(object())] {
      // The object may be destroyed before the tween ends, hence a reference that is checked
      // instead of a raw pointer.
      if (engine::SceneObject* o = self.get()) o->setActive(false);
    });
  } else {
    object().setActive(false);
  }
  // Set at once, so the flag can be false while the object is still active and animating out.
  m_isActive = false;
}

void Widget::DestroyWidget() { world().destroy(object()); }

engine::UiListenerId Widget::ListenToClick(const engine::Ref<engine::Button>& button, std::string_view field,
                                           std::function<void()> handler) {
  engine::Button* b = button.get();
  if (!b) {
    world().log().error("<color=red>Fill the Widget's button " + std::string(field) + ":</color> " + object().name());
    return 0;
  }
  return b->onClick.addRuntime(std::move(handler));
}

void Widget::StopListening(const engine::Ref<engine::Button>& button, engine::UiListenerId& id) {
  if (engine::Button* b = button.get(); b && id != 0) b->onClick.remove(id);
  // Back to 0, the value for no listener, so a second call, such as destruction after a pop-up's
  // Reset, removes nothing.
  id = 0;
}

} // namespace rb::Quorvo::Widget
