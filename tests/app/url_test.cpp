#include "platform/system/url_system.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

TEST(StoreLinks, OnlyPlainWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  const Case cases[] = {
      {"https://store.example.com/apps/x", true},
      {"http://store.example.com/a?b=c&d=e", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/x", false},
      {"https://", false},
      {"https:///etc/passwd", false},
      {"https://example.com/a b", false},
      {"https://example.com/$(reboot)\n", false},
      {"HTTPS://EXAMPLE.COM", false},
      {"", false},
  };
  for (const Case& c : cases) {
    TestWorld t;
    std::vector<std::string> launched;
    auto& urls = t.world.ensureSystem<engine::UrlSystem>();
    urls.launch = [&](const std::string& u) { launched.push_back(u); };
    EXPECT_EQ(urls.open(t.world, c.url), c.opened) << c.url;
    EXPECT_EQ(launched.size(), c.opened ? 1u : 0u) << c.url;
    if (!c.opened) {
      EXPECT_TRUE(t.world.log().contains("refused to open")) << c.url;
    }
  }
}

} // namespace
} // namespace rb::test
