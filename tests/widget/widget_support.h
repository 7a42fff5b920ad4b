#pragma once

#include "platform/engine/world.h"
#include "platform/resources/resource_system.h"
#include "platform/tween/tween_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/game_services.h"
#include "support/test_world.h"
#include "widget/widget.h"
#include "widget/widget_manager.h"
#include "widget/widget_tween.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace rb::test {

using engine::SceneObject;
using engine::Vec3;
using Quorvo::Widget::Tweens;
using Quorvo::Widget::Widget;
using Quorvo::Widget::WidgetManager;
using Quorvo::Widget::WidgetName;
using Quorvo::Widget::WidgetTween;

// Frames of 1/60 s.
constexpr int kSecond = 60;

// A widget that counts the hooks the manager calls.
class CountingWidget : public Widget {
public:
  int inits = 0;
  int updates = 0;

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void Init() override { ++inits; }
  void UpdateWidget() override { ++updates; }
};

// Scale-only tween settings of `seconds`, growing from half size and shrinking back to it.
inline Tweens scaleTweens(float seconds) {
  Tweens t;
  t.IsScale = true;
  t.sScale = {seconds, Vec3::one(), {0.5f, 0.5f, 1}};
  t.eScale = {0.5f, 0.5f, 1};
  return t;
}

// A folder of its own for each test, holding the assets the test writes.
inline std::filesystem::path testAssetFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::temp_directory_path() / "roadbrawl_widget_tests" /
             (std::string(info->test_suite_name()) + "." + info->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline void writeFile(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// A scene with a canvas tagged "Parent" and a widget manager, resources in a test folder, and
// templates of counting widgets registered by the test.
struct WidgetScene {
  TestWorld t{[](engine::World& w) {
                SceneObject& canvas = w.createObject("Canvas");
                canvas.setTag("Parent");
                canvas.addComponent<engine::Canvas>();
                w.createObject("Manager").addComponent<WidgetManager>();
              },
              [](engine::World& w) {
                addGameServices(w);
                w.addSystem(std::make_unique<engine::TweenSystem>());
              }};
  engine::ResourceSystem& resources = t.world.addSystem(std::make_unique<engine::ResourceSystem>(testAssetFolder()));

  WidgetManager& manager() { return *WidgetManager::Instance(t.world); }
  SceneObject& canvas() { return *t.world.findWithTag("Parent"); }
  const engine::Log& log() { return t.world.log(); }

  void writeDatabase(const std::string& json) { writeFile(resources.root() / "WidgetDatabase.json", json); }
  // A template of a counting widget named `name`, with tween settings when given.
  void addTemplate(const std::string& path, const std::string& name, std::optional<Tweens> tweens) {
    resources.registerTemplate(path, [name, tweens](engine::World& w, SceneObject& holder) -> SceneObject& {
      SceneObject& o = w.createObject(name, &holder);
      o.addComponent<engine::RectTransform>();
      Quorvo::Widget::addWidget<CountingWidget>(o);
      if (tweens) *o.addComponent<WidgetTween>().TweenData = *tweens;
      return o;
    });
  }

  CountingWidget* top() {
    auto s = manager().stack();
    return s.empty() ? nullptr : static_cast<CountingWidget*>(s.front());
  }
  void frames(int n) { t.frames(n); }
};

} // namespace rb::test
