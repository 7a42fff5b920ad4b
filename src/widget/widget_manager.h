#pragma once

#include "platform/engine/scene_object.h"
#include "platform/tween/tween.h"
#include "widget/w_singleton.h"
#include "widget/widget.h"
#include "widget/widget_database.h"
#include "widget/widget_name.h"

#include <optional>
#include <vector>

namespace rb::Quorvo::Widget {

// The open widgets as a stack (index 0 on top), made by id from the templates the database names,
// under the canvas tagged "Parent". A closed widget whose entry pools it stays hidden for the next
// push of its id; any other is destroyed once its hide tween has played. Misconfiguration is
// reported with red-coloured log lines and otherwise ignored.
class WidgetManager : public wSingleton<WidgetManager> {
public:
  static constexpr std::string_view kParentTag = "Parent";

  // Puts the widget `id` on top. The old top is hidden (with its hide tweens when isPlayHideTween)
  // unless lastActive, and takes input again only if lastInteractive. firstChild attaches the
  // widget behind its siblings, else in front of them.
  void Push(WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive, bool firstChild);
  // Closes the top widget and shows the one below (with its show tweens when isPlayShowTween).
  void Pop(bool isPlayShowTween);
  // Closes the topmost widget `id`; the widget second from the top is shown first, whatever `id` is.
  void Pop(WidgetName id, bool isPlayShowTween);
  // Destroys every widget made and empties the stack, without tweens.
  void UnWindStack();
  // The UpdateWidget hook of the topmost widget `name`, if one is on the stack.
  void UpdateWidget(WidgetName name);
  // The topmost widget `name` on the stack; null if there is none.
  Widget* GetWidget(WidgetName name) const;

  // For tools and tests: the stack, top first, and every instance made and not destroyed, oldest first.
  std::vector<Widget*> stack() const;
  std::vector<Widget*> pooledWidgets() const;
  engine::SceneObject* parent() const { return m_parent.get(); }
  // The hide handle of the last closed, destroyed widget that had tween settings.
  const engine::TweenHandle& handler() const { return m_handler; }

protected:
  // Records the singleton, then finds the canvas tagged "Parent" and starts an empty stack.
  void onCreate() override;

private:
  Widget* GetPooledWidget(WidgetName name) const;
  const WidgetDatabase& Database();
  // The first entry of `id` and its template; null (reported) when either is missing or the
  // template has no Widget.
  const WidgetData* entryFor(WidgetName id);
  engine::SceneObject* templateFor(const WidgetData& entry);
  Widget& create(const WidgetData& entry, const engine::SceneObject& original);
  // Destroys a closed widget when its last hide tween ends, or at once without one.
  template <class Destroy>
  void destroyAfterHide(Widget& widget, Destroy destroy);
  void forget(Widget& widget);
  // Entries whose objects others have destroyed (a scene load under the kept manager).
  void dropGone();

  engine::Ref<engine::SceneObject> m_parent;
  std::vector<engine::Ref<Widget>> m_stack;
  std::vector<engine::Ref<Widget>> m_pooledWidgets;
  engine::TweenHandle m_handler;
  std::optional<WidgetDatabase> m_database;
};

} // namespace rb::Quorvo::Widget
