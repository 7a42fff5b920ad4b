#include "front_end/color_manager.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace rb::test {
namespace {

TEST(ColorManagerPress, ShiftAndNextPhaseForEveryPhase) {
  struct Case {
    int temp;
    ColorManager::Press press;
  };
  const Case cases[] = {
      {1, {0, 2}}, {2, {1, 3}}, {3, {2, 4}}, {0, {3, 1}}, {4, {3, 1}}, {-1, {3, 1}}, {9, {3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.temp);
    EXPECT_EQ(ColorManager::press(c.temp), c.press);
  }
}

struct Paint {
  ColorManager* manager = nullptr;
  std::array<engine::Renderer*, 4> renderers{};
  std::vector<std::shared_ptr<const engine::Material>> materials;
  TestWorld t;

  explicit Paint(bool withRenderers = true)
      : t([this, withRenderers](engine::World& w) {
          manager = &w.createObject("Paint").addComponent<ColorManager>();
          for (int k = 0; k < 4; ++k) {
            const std::string n = std::to_string(k);
            materials.push_back(std::make_shared<const engine::Material>(engine::Material{"mat" + n, {}}));
            auto& o = w.createObject("Body" + n);
            if (withRenderers || k != 2) renderers[static_cast<std::size_t>(k)] = &o.addComponent<engine::Renderer>();
            manager->a.emplace_back(o);
          }
          manager->mat = materials;
        }) {
    t.frames(1);
  }
  // Which material each object shows, by index into `materials`; -1 for none.
  std::array<int, 4> look() const {
    std::array<int, 4> out{};
    for (std::size_t k = 0; k < 4; ++k) {
      out[k] = -1;
      for (std::size_t m = 0; m < 4; ++m) {
        if (renderers[k]->material == materials[m]) out[k] = static_cast<int>(m);
      }
    }
    return out;
  }
};

TEST(ColorManager, PressesTurnTheMaterialsInACycleOfFour) {
  struct Case {
    int presses;
    std::array<int, 4> look;
  };
  const Case cases[] = {
      {0, {0, 1, 2, 3}}, {1, {3, 0, 1, 2}}, {2, {0, 1, 2, 3}}, {3, {1, 2, 3, 0}},
      {4, {2, 3, 0, 1}}, {5, {3, 0, 1, 2}}, {6, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.presses << " presses");
    Paint p;
    for (int i = 0; i < c.presses; ++i) p.manager->OnClick();
    EXPECT_EQ(p.look(), c.look);
  }
}

TEST(ColorManager, AnObjectWithoutARendererIsReportedAndNothingIsPainted) {
  Paint p(false);
  p.manager->OnClick();
  EXPECT_TRUE(p.t.world.log().contains("painted object 2 has no renderer"));
  EXPECT_EQ(p.renderers[0]->material, nullptr);
}

} // namespace
} // namespace rb::test
