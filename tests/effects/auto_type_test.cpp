#include "effects/auto_type.h"

#include "platform/engine/scene_object.h"
#include "platform/ui/graphic.h"
#include "support/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rb::test {
namespace {

// A text control with a typewriter on it; `start` is the game time of the first frame, when the
// typewriter takes the text and, with AutoPlay, starts.
struct Typewriter {
  TestWorld t;
  engine::Text& text = t.world.createObject("Title").addComponent<engine::Text>();
  AutoType& typer = t.world.createObject("Typer").addComponent<AutoType>();
  double start = 0;

  Typewriter(std::string message, bool autoPlay) {
    text.text = std::move(message);
    typer.Typer = text;
    typer.AutoPlay = autoPlay;
    t.frames(1);
    start = t.world.gameTime();
  }
  // Runs frames until `seconds` of game time have passed since the first frame.
  const std::string& at(double seconds) {
    while (t.world.gameTime() < start + seconds) t.frames(1);
    return text.text;
  }
};

struct Moment {
  double seconds;
  const char* text;
};

// Each moment lies well inside one state: the cursor's settings change every 0.2 s, a letter comes
// a frame and a letter pause after the one before it, and the cycle starts again 5 s after the end.
TEST(AutoTypeTest, BlinksTypesWaitsAndStartsAgain) {
  const std::vector<Moment> moments = {
      {0.1, "_"}, {0.3, ""},   {0.5, "_"},   {0.7, ""},   {0.9, "_"},   {1.1, ""},   {1.3, "_"}, {1.5, ""},
      {1.7, "_"}, {1.85, "H"}, {1.99, "Hi"}, {4.0, "Hi"}, {6.95, "Hi"}, {7.15, "_"}, {7.35, ""}, {8.95, "Hi"},
  };
  Typewriter w("Hi", true);
  for (const Moment& m : moments) EXPECT_EQ(w.at(m.seconds), m.text) << "at " << m.seconds << " s";
}

TEST(AutoTypeTest, EmptyTextBlinksThenWaitsFiveSeconds) {
  const std::vector<Moment> moments = {{0.1, "_"}, {1.7, "_"}, {1.9, ""}, {6.7, ""}, {6.9, "_"}, {7.1, ""}};
  Typewriter w("", true);
  for (const Moment& m : moments) EXPECT_EQ(w.at(m.seconds), m.text) << "at " << m.seconds << " s";
}

TEST(AutoTypeTest, WithoutAutoPlayTheTextIsTakenAndClearedButNotTyped) {
  Typewriter w("Hello", false);
  EXPECT_EQ(w.at(3), "");
  w.typer.StartTyping();
  EXPECT_EQ(w.text.text, "_");
  EXPECT_EQ(w.at(3 + 1.8 + 0.05), "H");
}

TEST(AutoTypeTest, LetterPauseSetsTheTypingPace) {
  Typewriter w("abc", false);
  w.typer.letterPause = 0.5f;
  w.typer.StartTyping();
  const double s = w.t.world.gameTime() - w.start;
  EXPECT_EQ(w.at(s + 1.85), "a");
  EXPECT_EQ(w.at(s + 2.25), "a");
  EXPECT_EQ(w.at(s + 2.4), "ab");
  EXPECT_EQ(w.at(s + 2.95), "abc");
}

// The first routine types its last letter after the second one has cleared the text and typed
// its own first letter; the second then adds its last letter too.
TEST(AutoTypeTest, SecondStartRunsBesideTheFirst) {
  Typewriter w("Hi", true);
  w.at(0.05);
  w.typer.StartTyping();
  EXPECT_EQ(w.at(1.83), "H");
  EXPECT_EQ(w.at(1.88), "H"); // cleared by the second, which typed its own first letter
  EXPECT_EQ(w.at(2.2), "Hii");
}

TEST(AutoTypeTest, StopTypingEndsTheRoutineAndHidesTheText) {
  Typewriter w("Hi", true);
  EXPECT_EQ(w.at(1.85), "H");
  w.typer.StopTyping();
  EXPECT_FALSE(w.text.object().activeSelf());
  EXPECT_EQ(w.at(9), "H");
  w.typer.StartTyping();
  EXPECT_TRUE(w.text.object().activeSelf());
  EXPECT_EQ(w.text.text, "_");
}

TEST(AutoTypeTest, DeactivatingTheComponentEndsTheTyping) {
  Typewriter w("Hi", true);
  EXPECT_EQ(w.at(0.1), "_");
  w.typer.object().setActive(false);
  EXPECT_EQ(w.at(5), "_");
}

// A letter beyond 16 bits takes two units, and so two letter pauses; it is shown whole at once.
TEST(AutoTypeTest, TypesWholeCharactersAndGivesWideOnesTwoPauses) {
  Typewriter w("\xc3\xa9\xf0\x9f\x9a\x97x", true); // é, a car, x
  EXPECT_EQ(w.at(1.85), "\xc3\xa9");
  EXPECT_EQ(w.at(1.99), "\xc3\xa9\xf0\x9f\x9a\x97");
  EXPECT_EQ(w.at(2.1), "\xc3\xa9\xf0\x9f\x9a\x97");
  EXPECT_EQ(w.at(2.3), "\xc3\xa9\xf0\x9f\x9a\x97x");
}

} // namespace
} // namespace rb::test
