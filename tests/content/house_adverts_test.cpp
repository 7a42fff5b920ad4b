#include "content/house_adverts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace rb::content {
namespace {

// Each show brings the next advert round, so every one is a game of its own with a line to sell it.
TEST(HouseAdverts, EachIsAGameOfItsOwnWithATitleAndAPitch) {
  const auto adverts = houseAdverts();
  ASSERT_GE(adverts.size(), 2u);
  std::set<std::string> titles;
  for (const engine::HouseAdvert& a : adverts) {
    EXPECT_FALSE(a.title.empty());
    EXPECT_FALSE(a.pitch.empty()) << a.title;
    titles.insert(a.title);
  }
  EXPECT_EQ(titles.size(), adverts.size()) << "an advert listed twice";
}

} // namespace
} // namespace rb::content
