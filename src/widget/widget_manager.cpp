/*
 * Keeps the open widgets on a stack and the instances it has made in a second list, where a later
 * push finds a pooled one again. A push resolves its id to an entry and a template, deals with the
 * old top, then attaches, initialises and shows the new widget. A pop shows the widget below,
 * hides the closed one and, unless it is pooled, has it destroyed after its hide tween. Both lists
 * hold references that turn null when others destroy the object, so pushes and pops begin by
 * dropping those.
 */
#include "widget/widget_manager.h"

#include "platform/engine/world.h"
#include "platform/resources/resource_system.h"

#include <algorithm>
#include <string>

namespace rb::Quorvo::Widget {
namespace {

using engine::SceneObject;

std::string red(std::string_view text) { return "<color=red>" + std::string(text) + "</color>"; }

std::vector<SceneObject*> childrenOf(const engine::World& world, const SceneObject* parent) {
  std::vector<SceneObject*> out;
  if (parent) {
    for (std::size_t i = 0; i < parent->childCount(); ++i) out.push_back(&parent->child(i));
  } else {
    for (const auto& o : world.roots()) out.push_back(o.get());
  }
  return out;
}

// Puts `child` under `parent` (null: the top of the scene) as its first or its last child. The
// engine appends a child when its parent changes, so the order is made by passing objects through
// a holder that is as active as `parent`, which runs no activation step on the way.
void attachAt(SceneObject& child, SceneObject* parent, bool first) {
  engine::World& world = child.world();
  SceneObject* holder = nullptr;
  auto passThrough = [&](SceneObject& o) {
    if (!holder) {
      holder = &world.createObject("WidgetOrder");
      holder->setActive(!parent || parent->activeInHierarchy());
    }
    o.setParent(holder, false);
    o.setParent(parent, false);
  };
  // A change of parent already appends the child, so only one that stays under the same parent and
  // is not last needs the way through the holder.
  if (child.parent() != parent) {
    child.setParent(parent, false);
  } else if (childrenOf(world, parent).back() != &child) {
    passThrough(child);
  }
  if (first) {
    // Moving each sibling behind the child leaves it first and keeps their order: A, B, child
    // becomes B, child, A and then child, A, B. They are collected beforehand because every move
    // changes the child list, and the holder is left out because it is itself a root when `parent`
    // is null.
    std::vector<SceneObject*> others;
    for (SceneObject* o : childrenOf(world, parent)) {
      if (o != &child && o != holder && !o->isDestroyed()) others.push_back(o);
    }
    for (SceneObject* o : others) passThrough(*o);
  }
  if (holder) world.destroy(*holder);
}

} // namespace

void WidgetManager::onCreate() {
  wSingleton<WidgetManager>::onCreate();
  SceneObject* canvas = world().findWithTag(kParentTag);
  // Without a canvas m_parent stays null, and Push looks for the tag again before it attaches a
  // widget.
  if (!canvas) {
    world().log().error(red("Create new tag Parent & assign it to Canvas(parent):"));
    return;
  }
  m_parent = canvas;
  m_stack.clear();
}

void WidgetManager::Push(WidgetName id, bool isPlayHideTween, bool lastActive, bool lastInteractive, bool firstChild) {
  dropGone();
  Widget* widget = GetPooledWidget(id);
  // The list also holds widgets that do not pool, open or still playing their hide tween; these
  // are passed over and a new instance is made.
  const bool reuse = widget && !widget->object().isDestroyed() && widget->IsPoolOnLoad();
  // Resolved before the stack changes, so that a misconfigured id leaves the screen as it was.
  const WidgetData* entry = reuse ? nullptr : entryFor(id);
  SceneObject* original = entry ? templateFor(*entry) : nullptr;
  if (!reuse && !original) return;

  if (!m_stack.empty()) {
    Widget& top = *m_stack.front();
    if (!lastActive) top.Hide(isPlayHideTween);
    // Set apart from hiding, so that an old top left visible can still be closed to input. The
    // Show it gets from a later Pop makes it interactable again.
    if (engine::CanvasGroup* group = top.GetCanvasGroup()) group->interactable = lastInteractive;
  }
  // Both pointers are set here: a missing entry leaves `original` null, and that has returned
  // above.
  if (!reuse) widget = &create(*entry, *original);
  // The kept manager outlives the canvas of a scene that was unloaded: the next scene's takes over.
  if (!m_parent) m_parent = world().findWithTag(kParentTag);
  attachAt(widget->object(), m_parent.get(), firstChild);
  widget->Init();
  widget->Show(true);
  // Inserted last, so an OnShow listener still finds the previous top at index 0.
  m_stack.insert(m_stack.begin(), engine::Ref<Widget>(widget));
}

void WidgetManager::Pop(bool isPlayShowTween) {
  dropGone();
  if (m_stack.empty()) {
    world().log().info(red("There is no more Widget in stack:"));
    return;
  }
  if (m_stack.size() >= 2) m_stack[1]->Show(isPlayShowTween);
  Widget& top = *m_stack.front();
  top.Hide(true);
  if (!top.IsPoolOnLoad()) destroyAfterHide(top, [](Widget& w) { w.DestroyWidget(); });
  m_stack.erase(m_stack.begin());
}

void WidgetManager::Pop(WidgetName id, bool isPlayShowTween) {
  dropGone();
  if (m_stack.empty()) {
    world().log().info(red("There is no more item in stack:"));
    return;
  }
  // With A over B over C, Pop(C) shows B, hides C and leaves A over B.
  if (m_stack.size() >= 2) m_stack[1]->Show(isPlayShowTween);
  Widget* widget = GetWidget(id);
  if (!widget) {
    world().log().info(red("There is no Active Widget by this Id:") + " " + std::string(widgetNameText(id)));
    return;
  }
  widget->Hide(true);
  if (!widget->IsPoolOnLoad()) destroyAfterHide(*widget, [](Widget& w) { w.world().destroy(w.object()); });
  // GetWidget searches this stack from the top too, so the occurrence removed is the one it found.
  m_stack.erase(std::find(m_stack.begin(), m_stack.end(), widget));
}

void WidgetManager::UnWindStack() {
  // Destruction waits for the end of the frame, so the list stays as it is during the loop.
  for (const auto& w : m_pooledWidgets) {
    if (Widget* widget = w.get()) widget->DestroyWidget();
  }
  m_stack.clear();
  m_pooledWidgets.clear();
}

void WidgetManager::UpdateWidget(WidgetName name) {
  if (Widget* widget = GetWidget(name)) widget->UpdateWidget();
}

Widget* WidgetManager::GetWidget(WidgetName name) const {
  for (const auto& w : m_stack) {
    if (Widget* widget = w.get(); widget && widget->Id() == name) return widget;
  }
  return nullptr;
}

Widget* WidgetManager::GetPooledWidget(WidgetName name) const {
  for (const auto& w : m_pooledWidgets) {
    if (Widget* widget = w.get(); widget && widget->Id() == name) return widget;
  }
  return nullptr;
}

std::vector<Widget*> WidgetManager::stack() const {
  std::vector<Widget*> out;
  for (const auto& w : m_stack) out.push_back(w.get());
  return out;
}

std::vector<Widget*> WidgetManager::pooledWidgets() const {
  std::vector<Widget*> out;
  for (const auto& w : m_pooledWidgets) out.push_back(w.get());
  return out;
}

const WidgetDatabase& WidgetManager::Database() {
  // A failed load also fills m_database, with an empty one, so the faults are logged once and
  // later lookups simply find no entry. The pointers entryFor returns lead into this kept copy.
  if (!m_database) {
    std::vector<std::string> faults;
    if (const auto* resources = world().system<engine::ResourceSystem>()) {
      m_database = WidgetDatabase::Load(*resources, faults);
    } else {
      m_database = WidgetDatabase{};
      faults.push_back(std::string(WidgetDatabase::kFileName) + ": there are no resources to read it from");
    }
    for (const auto& f : faults) world().log().error(red(f));
  }
  return *m_database;
}

const WidgetData* WidgetManager::entryFor(WidgetName id) {
  for (const WidgetData& entry : Database().GetDatabase()) {
    if (entry.Id == id) return &entry;
  }
  world().log().error(red("There is no WidgetDatabase entry for this Id:") + " " + std::string(widgetNameText(id)));
  return nullptr;
}

SceneObject* WidgetManager::templateFor(const WidgetData& entry) {
  auto* resources = world().system<engine::ResourceSystem>();
  SceneObject* original = resources ? resources->loadTemplate(world(), entry.perfabPath) : nullptr;
  if (!original) {
    world().log().error(red("There is no Widget template at this path:") + " " + entry.perfabPath);
    return nullptr;
  }
  if (!original->getComponent<Widget>()) {
    world().log().error(red("The Widget template has no Widget on its object:") + " " + entry.perfabPath);
    return nullptr;
  }
  return original;
}

Widget& WidgetManager::create(const WidgetData& entry, const SceneObject& original) {
  SceneObject& copy = world().instantiate(original);
  Widget& widget = *copy.getComponent<Widget>();
  // The entry's flag and id replace whatever the template carries; reuse, the lookups by id and
  // the choice between keeping and destroying all read them from the widget.
  widget.SetIsPoolOnLoad(entry.PoolOnLoad);
  widget.SetId(entry.Id);
  m_pooledWidgets.emplace_back(&widget);
  return widget;
}

template <class Destroy>
void WidgetManager::destroyAfterHide(Widget& widget, Destroy destroy) {
  Tweens* tweens = widget.GetTweens();
  // Hide has to run before this, since the handle taken here is the one its tweens leave in the
  // settings.
  if (tweens) m_handler = tweens->GetTweenHandler();
  // A handle whose tween has ended cannot take an action any more: such a widget goes at once.
  if (tweens && m_handler.isActive()) {
    // Replaces the deactivation that Hide gave this tween.
    m_handler.setOnComplete([self = engine::Ref<WidgetManager>(this), target = engine::Ref<Widget>(widget), destroy] {
      // The widget or the manager may be gone when the tween ends, for example after UnWindStack
      // or a scene load. Without the widget nothing is left to do; without the manager only the
      // list entry needs no removal.
      Widget* w = target.get();
      if (!w) return;
      if (WidgetManager* manager = self.get()) manager->forget(*w);
      destroy(*w);
    });
    return;
  }
  forget(widget);
  destroy(widget);
}

// Called before the destruction, which takes effect at the end of the frame: until then the
// reference is not null, so dropGone would keep it and GetPooledWidget could still return the
// widget.
void WidgetManager::forget(Widget& widget) {
  std::erase_if(m_pooledWidgets, [&](const engine::Ref<Widget>& w) { return w.get() == &widget; });
}

// Has to run before the stack's front or index 1 is used, as Push and Pop dereference them without
// a null check.
void WidgetManager::dropGone() {
  auto gone = [](const engine::Ref<Widget>& w) { return !w; };
  std::erase_if(m_stack, gone);
  std::erase_if(m_pooledWidgets, gone);
}

} // namespace rb::Quorvo::Widget
