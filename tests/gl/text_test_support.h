#pragma once

#include "platform/backends/gl/font_atlas.h"
#include "platform/backends/gl/text_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rb::engine::test {

// The game's font, baked once for the whole test program (baking takes a few dozen ms). The
// font package is installed on every machine that builds the game, so its absence is a failure.
struct LoadedFont {
  std::optional<FontAtlas> atlas;
  std::string error;
};

inline const LoadedFont& gameFont() {
  static const LoadedFont font = [] {
    LoadedFont f;
    f.atlas = FontAtlas::load(kDejaVuSansBoldPath, f.error);
    return f;
  }();
  return font;
}

class TextTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(gameFont().atlas.has_value()) << gameFont().error; }
  const FontAtlas& font() const { return *gameFont().atlas; }
};

} // namespace rb::engine::test
