/*
 * Tests the local advertising service in a simulated UI world: when a placement becomes ready, how
 * an advert ends and what it reports, and how the gap holds interstitials back. A test typically
 * lets the placements load, shows an advert, runs frames or taps, and then compares the journal of
 * results. The first fixture sets the gap to 0, and the one derived from it adds a second service
 * with the default settings to the same world. Waits that aim just short of a limit or just past
 * it keep about 0.1 s or more away, so that rounding to frames does not decide the outcome.
 */
#include "platform/ads/local_advert_overlay.h"
#include "platform/ads/local_advertising.h"
#include "ui/ui_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rb::test {
namespace {

using engine::HouseAdvert;
using engine::LocalAdvertising;
using engine::LocalAdvertOverlay;
using engine::LocalAdvertSettings;
using engine::ShowResult;
using Results = std::vector<ShowResult>;

// The placement these tests expect to run as a rewarded video; "" and "placementID" are expected
// to give interstitials.
constexpr const char* kRewarded = "rewardedVideo";

// Two adverts are enough to see the turn start over: the third show has to bring back the first.
const std::vector<HouseAdvert> kAdverts = {{"First game", "Its pitch."}, {"Second game", "Another pitch."}};

// The service's own timings with no gap between interstitials, so that the tests of loading and
// ending see each placement on its own; the gap has tests of its own below.
LocalAdvertSettings withoutGap() {
  LocalAdvertSettings s;
  s.interstitialGap = 0;
  return s;
}

// A UI world with the local service, initialised at real time 0, and a journal of its results.
class LocalAdvertisingTest : public UiTest {
protected:
  LocalAdvertisingTest() { ads.initialize("test-app"); }

  // Real seconds, at the test world's 60 frames a second.
  void run(double seconds) { t.frames(static_cast<int>(std::lround(seconds * 60))); }
  // Exactly the load time without a margin, so the tests rely on a placement being ready in the
  // frame that reaches it.
  void loaded() { run(settings.loadSeconds); }
  std::function<void(ShowResult)> record() {
    return [this](ShowResult r) { results.push_back(r); };
  }

  // Searches inactive objects too, so a null result means that the overlay is gone and not merely
  // hidden.
  SceneObject* overlay() const { return t.world.findByNameIncludingInactive(LocalAdvertOverlay::kObjectName); }
  Vec2 closeButtonCentre() const {
    for (Button* b : ui.buttonsTopmostFirst(t.world)) {
      if (engine::hasLabel(b->object(), LocalAdvertOverlay::kCloseLabel)) {
        return ui.screenRectOf(*b->rectTransform()).center();
      }
    }
    // Marks the test as failed without leaving it, so a point still has to be returned for the
    // caller's tap.
    ADD_FAILURE() << "no button labelled " << LocalAdvertOverlay::kCloseLabel;
    return {};
  }
  template <class T>
  T* inOverlay(const std::function<bool(const T&)>& match) const {
    T* found = nullptr;
    t.world.visitActive([&](SceneObject& o) {
      // Goes by the name of the root, so that an image or text of the game's own UI is not taken
      // for the advert's.
      if (o.root()->name() != LocalAdvertOverlay::kObjectName) return true;
      for (T* c : o.getComponents<T>()) {
        if (!found && match(*c)) found = c;
      }
      return found == nullptr;
    });
    return found;
  }

  // Members are built in the order declared: the settings have to exist before the service that is
  // given them, and the ticker is in the world before the service is made.
  const LocalAdvertSettings settings = withoutGap();
  // The adverts run on their ticker, after the UI as in the game.
  engine::LocalAdvertTicker& ticker = t.world.addSystem(std::make_unique<engine::LocalAdvertTicker>());
  LocalAdvertising ads{t.world, kAdverts, settings};
  Results results;
};

TEST_F(LocalAdvertisingTest, EveryPlacementIsReadyOnlyOnceLoaded) {
  const char* placements[] = {"", kRewarded, "placementID"};
  // Looks 0.1 s before the load time and, 0.2 s later, 0.1 s after it.
  run(settings.loadSeconds - 0.1);
  for (const char* p : placements) EXPECT_FALSE(ads.isReady(p)) << "'" << p << "'";
  run(0.2);
  for (const char* p : placements) EXPECT_TRUE(ads.isReady(p)) << "'" << p << "'";
}

TEST_F(LocalAdvertisingTest, InitialisingAgainKeepsWhatIsLoaded) {
  loaded();
  // No frame runs between this call and the check, so a load started afresh would show as not
  // ready.
  ads.initialize("second-id");
  EXPECT_EQ(ads.appId(), "second-id");
  EXPECT_TRUE(ads.isReady(""));
}

TEST_F(LocalAdvertisingTest, AShowThatCannotHappenFailsAtOnceAndShowsNothing) {
  LocalAdvertising uninitialised{t.world, kAdverts, settings};
  // Lets the load time pass, so that only the missing initialize() can explain the refusal.
  loaded();
  EXPECT_FALSE(uninitialised.isReady(""));
  uninitialised.show("", record());
  EXPECT_EQ(results, Results{ShowResult::Failed});

  LocalAdvertising early{t.world, kAdverts, settings};
  early.initialize("test-app");
  // Initialised, but asked before a single frame has run, so nothing is loaded yet.
  early.show(kRewarded, record());
  EXPECT_EQ(results, (Results{ShowResult::Failed, ShowResult::Failed}));
  EXPECT_EQ(overlay(), nullptr);
  // Gives a late second report or a late overlay the time to appear; the count has to stay at two.
  run(1);
  EXPECT_EQ(results.size(), 2u);
}

// How a shown advert ends: by itself after its length, or on its close button after `closeAt` of
// that length.
struct EndCase {
  const char* name;
  const char* placement;
  bool rewarded;
  std::optional<double> closeAt;
  ShowResult expected;
};

// GoogleTest calls this to print a case in its messages; without it the struct would appear as raw
// bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

class LocalAdvertEnding : public LocalAdvertisingTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(LocalAdvertEnding, ReportsOnceFromAFrameAndTakesItsObjectsAway) {
  const EndCase& c = GetParam();
  const double length = c.rewarded ? settings.rewardedSeconds : settings.interstitialSeconds;
  loaded();
  ads.show(c.placement, record());
  EXPECT_TRUE(results.empty()) << "reported from inside show()";
  ASSERT_NE(overlay(), nullptr);
  EXPECT_TRUE(ads.showing());

  if (c.closeAt) {
    // The fraction is taken of the advert's own length, so 0.9 closes a rewarded video with a
    // tenth of it still to run.
    run(*c.closeAt * length);
    EXPECT_TRUE(results.empty());
    tap(closeButtonCentre());
  } else {
    run(length - 0.1);
    EXPECT_TRUE(results.empty());
    EXPECT_NE(overlay(), nullptr);
    run(0.2);
  }
  EXPECT_EQ(results, Results{c.expected});
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(ads.showing());
  // An advert closed early would have reached its natural end within this time, so a second report
  // from it would be counted here.
  run(settings.rewardedSeconds);
  EXPECT_EQ(results.size(), 1u);
}

// The rewarded video is closed after the time an interstitial would have run out.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LocalAdvertEnding,
    ::testing::Values(EndCase{"InterstitialRunsOut", "", false, std::nullopt, ShowResult::Finished},
                      EndCase{"InterstitialClosedEarly", "", false, 0.2, ShowResult::Skipped},
                      EndCase{"OtherPlacementIsAnInterstitial", "placementID", false, std::nullopt,
                              ShowResult::Finished},
                      EndCase{"RewardedWatchedToTheEnd", kRewarded, true, std::nullopt, ShowResult::Finished},
                      EndCase{"RewardedClosedEarly", kRewarded, true, 0.9, ShowResult::Skipped}),
    [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST_F(LocalAdvertisingTest, EscapeClosesItLikeItsButton) {
  loaded();
  ads.show(kRewarded, record());
  run(1);
  t.world.input().pressKey("escape");
  // One frame has to be enough to read the key, report the result and remove the overlay.
  t.frames(1);
  EXPECT_EQ(results, Results{ShowResult::Skipped});
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(LocalAdvertisingTest, ShowsHowFarItHasRun) {
  loaded();
  ads.show(kRewarded, record());
  run(settings.rewardedSeconds / 2);
  auto* bar = inOverlay<Image>([](const Image& i) { return i.type == engine::ImageType::Filled; });
  ASSERT_NE(bar, nullptr);
  EXPECT_NEAR(bar->fillAmount(), 0.5f, 0.02f);
  // Recognises the countdown by " in ", which neither the titles nor the pitches in kAdverts
  // contain.
  auto countdown = [](const Text& x) { return x.text.find(" in ") != std::string::npos; };
  auto* left = inOverlay<Text>(countdown);
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->text, "Reward in " + std::to_string(static_cast<int>(settings.rewardedSeconds / 2)) + " s");
}

TEST_F(LocalAdvertisingTest, ShowsTheAdvertsItIsMadeWithInTurn) {
  std::vector<std::string> shown;
  for (int show = 0; show < 3; ++show) {
    // Loads again in every round, because the show before has used up the placement.
    loaded();
    ads.show("", record());
    auto* title = inOverlay<Text>([](const Text& x) { return x.object().name() == "Title"; });
    auto* pitch = inOverlay<Text>([](const Text& x) { return x.object().name() == "Pitch"; });
    ASSERT_TRUE(title && pitch);
    shown.push_back(title->text + " / " + pitch->text);
    run(settings.interstitialSeconds + 0.1);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"First game / Its pitch.", "Second game / Another pitch.",
                                             "First game / Its pitch."}));
  EXPECT_EQ(results, Results(3, ShowResult::Finished));
}

TEST_F(LocalAdvertisingTest, ASecondShowWhileOneIsUpFailsAndLeavesTheFirstAlone) {
  loaded();
  ads.show("", record());
  Results second;
  // The rewarded video has finished loading by now; it is the advert on screen that makes it not
  // ready.
  EXPECT_FALSE(ads.isReady(kRewarded));
  ads.show(kRewarded, [&](ShowResult r) { second.push_back(r); });
  // No frame has run since the call: a refusal is reported from inside show(), whereas the result
  // of a shown advert comes from a later frame.
  EXPECT_EQ(second, Results{ShowResult::Failed});
  run(settings.interstitialSeconds + 0.1);
  EXPECT_EQ(results, Results{ShowResult::Finished});
  EXPECT_EQ(second, Results{ShowResult::Failed});
  EXPECT_TRUE(ads.isReady(kRewarded)) << "the failed show took nothing from its placement";
}

TEST_F(LocalAdvertisingTest, TheBackdropSwallowsPressesMeantForTheGame) {
  SceneObject& game = canvas("Game", 1);
  button(game, "Play", {0, 0, 1280, 720});
  loaded();
  // Shown without a callback, so the run to the end below also covers an advert that has nobody to
  // report to.
  ads.show("", nullptr);
  // Two opposite corners and the middle, all within the game's button.
  for (Vec2 p : {Vec2{40, 40}, Vec2{640, 360}, Vec2{1240, 680}}) tap(p);
  EXPECT_TRUE(clicks.empty());
  run(settings.interstitialSeconds + 0.1);
  ASSERT_EQ(overlay(), nullptr);
  // The same point as the first tap above. That it now reaches the button shows that the overlay
  // had been what stopped it.
  tap({40, 40});
  EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
}

TEST_F(LocalAdvertisingTest, RunsInRealTimeWhileTheGameIsPaused) {
  t.world.setTimeScale(0);
  loaded();
  ads.show(kRewarded, record());
  run(settings.rewardedSeconds + 0.1);
  EXPECT_EQ(results, Results{ShowResult::Finished});
  // Game time still at 0 confirms that the pause was in force, so both the loading and the advert
  // ran on real time.
  EXPECT_EQ(t.world.gameTime(), 0.0);
}

TEST_F(LocalAdvertisingTest, ASceneLoadTakesTheAdvertAwayAndReportsItSkippedOnce) {
  loaded();
  ads.show(kRewarded, record());
  run(1);
  t.world.reloadScene();
  // The first frame takes the overlay away and the second brings the report, so the callback does
  // not run during the scene change.
  t.frames(1);
  EXPECT_TRUE(results.empty()) << "reported in the middle of the scene change";
  EXPECT_EQ(overlay(), nullptr);
  EXPECT_FALSE(ads.showing());
  t.frames(1);
  EXPECT_EQ(results, Results{ShowResult::Skipped});
  // A full length more would let the removed advert run out, report again or bring its overlay
  // back.
  run(settings.rewardedSeconds);
  EXPECT_EQ(results.size(), 1u);
  EXPECT_EQ(overlay(), nullptr);
}

TEST_F(LocalAdvertisingTest, EachPlacementRefillsAfterItsShow) {
  loaded();
  ads.show("", record());
  t.frames(1);
  tap(closeButtonCentre());
  ASSERT_EQ(results, Results{ShowResult::Skipped});
  // Only the placement that was shown has to load again; the rewarded one keeps what it had
  // loaded.
  EXPECT_FALSE(ads.isReady(""));
  EXPECT_TRUE(ads.isReady(kRewarded));
  run(settings.loadSeconds - 0.1);
  EXPECT_FALSE(ads.isReady(""));
  run(0.2);
  ASSERT_TRUE(ads.isReady(""));
  ads.show("", record());
  run(settings.interstitialSeconds + 0.1);
  EXPECT_EQ(results, (Results{ShowResult::Skipped, ShowResult::Finished}));
}

TEST_F(LocalAdvertisingTest, AResultCallbackMayShowTheNextAdvert) {
  loaded();
  ads.show("", [this](ShowResult r) {
    results.push_back(r);
    // Runs inside the first advert's report, so the service must have let go of that advert by
    // then: a show while one is up fails and would add Failed to the journal checked below.
    ads.show(kRewarded, record());
  });
  run(settings.interstitialSeconds + 0.1);
  EXPECT_EQ(results, Results{ShowResult::Finished});
  EXPECT_TRUE(ads.showing());
  EXPECT_NE(overlay(), nullptr);
  run(settings.rewardedSeconds + 0.1);
  EXPECT_EQ(results, (Results{ShowResult::Finished, ShowResult::Finished}));
}

// The service as the window's game has it, 60 s between interstitials, with a way to show one and
// let it run out.
class InterstitialGap : public LocalAdvertisingTest {
protected:
  LocalAdvertising gapped{t.world, kAdverts, LocalAdvertSettings{}};
  const double gap = LocalAdvertSettings{}.interstitialGap;

  // Both services are initialised at time 0 and share the default load time, so loaded() serves
  // this one as well.
  InterstitialGap() { gapped.initialize("test-app"); }
  void watchToTheEnd(const char* placement) {
    ASSERT_TRUE(gapped.isReady(placement)) << "'" << placement << "'";
    gapped.show(placement, record());
    // Goes frame by frame to return in the first frame without the advert, from which the tests
    // count the gap. The limit of 3600 frames, one minute, keeps an advert that never ends from
    // hanging the test.
    for (int frame = 0; gapped.showing() && frame < 60 * 60; ++frame) t.frames(1);
    ASSERT_FALSE(gapped.showing());
  }
};

// The cases at 59.8 s and 60.2 s below are written for this value, so a new default means new
// numbers there.
TEST_F(InterstitialGap, DefaultsToAMinute) { EXPECT_EQ(gap, 60); }

// The garage, a pause and a game over all ask within a minute: only the first is shown, and the
// next one a full minute after it ended, whichever interstitial placement asks.
TEST_F(InterstitialGap, AskingSoonerIsAnsweredNotReady) {
  struct Case {
    double after; // (s) since the first interstitial ended
    bool ready;
  };
  const Case cases[] = {{2.5, false}, {30, false}, {59.8, false}, {60.2, true}};
  loaded();
  watchToTheEnd("");
  double at = 0;
  for (const Case& c : cases) {
    // The cases give times since the advert ended, so each wait is the difference from the one
    // before: 2.5, 27.5, 29.8 and 0.4 s. They have to stay in ascending order.
    run(c.after - at);
    at = c.after;
    EXPECT_EQ(gapped.isReady(""), c.ready) << c.after << " s after";
    // This placement has not been shown and is still loaded, so only the gap can make it not
    // ready.
    EXPECT_EQ(gapped.isReady("placementID"), c.ready) << c.after << " s after";
  }
  gapped.show("placementID", record());
  EXPECT_TRUE(gapped.showing());
}

TEST_F(InterstitialGap, AShowAskedForTooSoonFailsAndShowsNothing) {
  loaded();
  watchToTheEnd("");
  run(10);
  gapped.show("", record());
  EXPECT_FALSE(gapped.showing());
  // The Failed stands in the journal without another frame having run, as with other refusals.
  EXPECT_EQ(results, (Results{ShowResult::Finished, ShowResult::Failed}));
}

// The gap starts when the advert goes, so a skipped one starts it as well, early.
TEST_F(InterstitialGap, CountsFromTheEndOfASkippedAdvert) {
  loaded();
  gapped.show("", record());
  run(1);
  tap(closeButtonCentre());
  ASSERT_EQ(results, Results{ShowResult::Skipped});
  // Stops at 59.8 s after the close; the 0.4 s that follow lead to 60.2 s.
  run(gap - 0.2);
  EXPECT_FALSE(gapped.isReady(""));
  run(0.4);
  EXPECT_TRUE(gapped.isReady(""));
}

// Rewarded videos are the player's choice: the gap neither holds them back nor follows them.
TEST_F(InterstitialGap, LeavesRewardedVideosAlone) {
  loaded();
  watchToTheEnd("");
  // By now the shown placement has loaded again, which leaves the gap as the only reason for it
  // not to be ready.
  run(LocalAdvertSettings{}.loadSeconds + 0.1);
  EXPECT_FALSE(gapped.isReady(""));
  watchToTheEnd(kRewarded);
  run(gap);
  EXPECT_TRUE(gapped.isReady(""));
}

// The game stood still (time scale 0) still lives through the player's minute.
TEST_F(InterstitialGap, RunsInRealTime) {
  loaded();
  watchToTheEnd("");
  // Stops game time only once the advert has ended, so the whole gap passes during the pause.
  t.world.setTimeScale(0);
  run(gap + 0.2);
  EXPECT_TRUE(gapped.isReady(""));
}

TEST_F(InterstitialGap, ASettingOfTheService) {
  LocalAdvertSettings shorter;
  shorter.interstitialGap = 20;
  LocalAdvertising service{t.world, kAdverts, shorter};
  // Initialised before the wait that follows, as loading counts from this call and not from the
  // fixture's start.
  service.initialize("test-app");
  loaded();
  service.show("", record());
  run(shorter.interstitialSeconds + 0.1);
  ASSERT_EQ(results, Results{ShowResult::Finished});
  // The advert ended about 0.1 s before the previous wait did, so this reaches about 19.9 s of the
  // 20 s gap, and the next 0.4 s lead to about 20.3 s.
  run(19.8);
  EXPECT_FALSE(service.isReady(""));
  run(0.4);
  EXPECT_TRUE(service.isReady(""));
}

} // namespace
} // namespace rb::test
