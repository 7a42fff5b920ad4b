/*
 * Exercises the garage screen inside a whole front end scene: stepping through the cars, buying,
 * playing, going back, the rewarded video and the turning display cars. A test writes the store
 * and the game state directly, presses the screen's own button methods, then reads back labels,
 * active objects, stored values and click counts. Cars are indexed from 0 on screen, while store
 * keys and the selected vehicle count from 1, hence the + 1 in several places. Button effects are
 * checked straight away, but adverts, turning and scene reloads need frames or simulated seconds
 * to pass first.
 */
#include "front_end/car_table.h"
#include "front_end/front_end_scene.h"
#include "game_base/app_constants.h"
#include "platform/ads/ads_system.h"
#include "platform/ads/scripted_advertising.h"

#include <gtest/gtest.h>

namespace rb::test {
namespace {

// A garage scene past its first frame, in the given mode.
struct Garage : FrontEndScene {
  // The mode is written after the first frame and nothing here asks the garage to redraw, so a
  // test should navigate or show the screen again before it checks what the mode changes.
  explicit Garage(GAME_MODE mode = GAME_MODE::RaceMode) {
    frames(1);
    gm().gameMode = mode;
  }
  // Moves by pressing the real buttons, so each step adds a click: read clicks() after this call,
  // not before. The index must lie within 0 to 20, because the garage stops at both ends and a
  // target beyond them would keep the loop running for good.
  void stepTo(int index) {
    while (garage->shownVehicleIndex() < index) garage->OnNavigateNextButton();
    while (garage->shownVehicleIndex() > index) garage->OnNavigatePreviousButton();
  }
  // Takes the screen index and writes the key that counts from 1, so own(2) stores 1 under
  // carKey(3). Only the store changes; the lock and the select button follow at the next redraw.
  void own(int index) { store().setInt(AppConstants::carKey(index + 1), 1); }
  // The one price label and the one display car up, or -1 for none.
  int shownPrice() { return onlyActive("Price"); }
  int shownCar() { return onlyActive("DisplayCar"); }

private:
  // Gives -2 when two objects with the prefix are up, which matches neither an index nor the -1
  // for none. With Price1 and Price2 both active, a test expecting 1 therefore fails instead of
  // accepting the first one found.
  int onlyActive(const std::string& prefix) {
    int found = -1;
    for (int i = 0; i < kCars; ++i) {
      if (!active(prefix + std::to_string(i))) continue;
      if (found >= 0) return -2;
      found = i;
    }
    return found;
  }
};

TEST(GarageEntry, FirstFrameShowsCarZeroAndTheTotalsAndAsksForOneAdvertLater) {
  FrontEndScene f;
  // The store is filled before the first frame because the entry reads the totals then. Levels 1
  // and 10 give 2 + 3 = 5 stars; counting level 11 as well would give 8.
  f.store().setInt(AppConstants::TOTAL_SCORE, 1234);
  f.store().setInt(AppConstants::levelStarsKey(1), 2);
  f.store().setInt(AppConstants::levelStarsKey(10), 3);
  f.store().setInt(AppConstants::levelStarsKey(11), 3);
  // Raised by hand so that the check after the frame proves the entry lowers the message, not
  // merely that it started out down.
  f.object("NotAvailale").setActive(true);
  EXPECT_FALSE(f.active("DisplayCar0"));
  f.frames(1);
  EXPECT_TRUE(f.active("DisplayCar0"));
  EXPECT_EQ(f.text("GarageScore"), "1234");
  EXPECT_EQ(f.text("GarageStars"), "5") << "levels 1 to 10 only";
  EXPECT_FALSE(f.active("NotAvailale"));
  EXPECT_EQ(f.garage->shownVehicleIndex(), 0);

  // The request has to fall between 1.4 and 1.6 seconds after the first frame, so the two waits
  // bracket it from both sides.
  f.realSeconds(1.4);
  EXPECT_EQ(f.ads().interstitialRequests(), 0);
  f.realSeconds(0.2);
  EXPECT_EQ(f.ads().interstitialRequests(), 1);

  // Away to the main menu and back: the entry does not run again within this load, but the score
  // shown is the stored one.
  f.store().setInt(AppConstants::TOTAL_SCORE, 99);
  f.garage->OnBackButton();
  f.frames(1);
  f.mainMenu->OnPlayButton();
  // Three seconds is well past the wait, so a second entry would have made its request by now.
  f.realSeconds(3);
  EXPECT_EQ(f.ads().interstitialRequests(), 1);
  EXPECT_EQ(f.text("GarageScore"), "99");

  f.world().reloadScene();
  f.frames(1);
  // The checks below speak of a second load, so the test stops here if there was none.
  ASSERT_EQ(f.loads, 2);
  f.realSeconds(1.6);
  EXPECT_EQ(f.ads().interstitialRequests(), 2) << "once per load";
  EXPECT_EQ(f.text("GarageScore"), "99");
}

TEST(GarageEntry, TheAdvertWaitIsGameTime) {
  FrontEndScene f;
  // At half speed 2.9 real seconds are 1.45 of game time, still too early, and 3.1 are 1.55, just
  // late enough. A wait counted in real time would have asked long before the first check.
  f.world().setTimeScale(0.5);
  f.frames(1);
  f.realSeconds(2.9);
  EXPECT_EQ(f.ads().interstitialRequests(), 0);
  f.realSeconds(0.2);
  EXPECT_EQ(f.ads().interstitialRequests(), 1);
}

TEST(GarageNavigation, StopsAtBothEndsWithoutAClick) {
  struct Case {
    int nexts, previouses;
    int index, clicks;
  };
  // A press that cannot move makes no click. In {3, 5, 0, 6} three Next and the first three
  // Previous presses move and click, while the last two find car 0 already shown, which leaves 6
  // clicks out of 8 presses.
  const Case cases[] = {
      {20, 0, 20, 20}, {25, 0, 20, 20}, {0, 1, 0, 0}, {3, 5, 0, 6}, {20, 1, 19, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nexts << " x Next, " << c.previouses << " x Previous");
    Garage f;
    for (int i = 0; i < c.nexts; ++i) f.garage->OnNavigateNextButton();
    for (int i = 0; i < c.previouses; ++i) f.garage->OnNavigatePreviousButton();
    EXPECT_EQ(f.garage->shownVehicleIndex(), c.index);
    EXPECT_EQ(f.clicks(), c.clicks);
    EXPECT_EQ(f.shownCar(), c.index);
  }
}

TEST(GarageDisplay, FightModeOffersOnlyTheFirstFourCars) {
  Garage f(GAME_MODE::FightMode);
  // Makes index 2 drivable next to car 0, so the walk meets both locked and owned cars among the
  // first four.
  f.own(2);
  struct Step {
    bool next;
    int index;
    int price; // -1: none
    bool notAvailable, lock, select;
  };
  // The walk crosses from car 3 to car 4 and back, since the price, lock and message have to
  // switch over in both directions. Beyond index 3 the message replaces them all: no price, no
  // lock and no select button, whoever owns the car.
  const Step steps[] = {
      {true, 1, 1, false, true, false},  {true, 2, 2, false, false, true},  {true, 3, 3, false, true, false},
      {true, 4, -1, true, false, false}, {true, 5, -1, true, false, false}, {false, 4, -1, true, false, false},
      {false, 3, 3, false, true, false}, {false, 2, 2, false, false, true}, {false, 1, 1, false, true, false},
      {false, 0, 0, false, false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << (s.next ? "Next" : "Previous") << " to " << s.index);
    if (s.next) {
      f.garage->OnNavigateNextButton();
    } else {
      f.garage->OnNavigatePreviousButton();
    }
    // Later steps start from this index, so a wrong one ends the test rather than failing every
    // step after it.
    ASSERT_EQ(f.garage->shownVehicleIndex(), s.index);
    EXPECT_EQ(f.shownCar(), s.index);
    EXPECT_EQ(f.shownPrice(), s.price);
    EXPECT_EQ(f.active("NotAvailale"), s.notAvailable);
    EXPECT_EQ(f.active("Lock"), s.lock);
    EXPECT_EQ(f.active("SelectButton"), s.select);
  }
}

// The ownership a first run leaves: cars 0 and 4.
TEST(GarageDisplay, RaceAndFreePlayShowEveryPriceAndLeaveTheMessageAlone) {
  for (GAME_MODE mode : {GAME_MODE::RaceMode, GAME_MODE::FreePlay}) {
    // Both starting states are tried because one alone could not tell a message left alone from
    // one set to that same state.
    for (bool messageUp : {false, true}) {
      SCOPED_TRACE(testing::Message() << nameOf(mode) << (messageUp ? ", message up" : ""));
      Garage f(mode);
      f.own(4);
      // Has to come after the scene's first frame, which lowers the message.
      f.object("NotAvailale").setActive(messageUp);
      auto check = [&](int i) {
        SCOPED_TRACE(i);
        const bool drivable = i == 0 || i == 4;
        EXPECT_EQ(f.shownCar(), i);
        EXPECT_EQ(f.shownPrice(), i);
        EXPECT_EQ(f.active("Lock"), !drivable);
        EXPECT_EQ(f.active("SelectButton"), drivable);
        EXPECT_EQ(f.active("NotAvailale"), messageUp);
      };
      // Starts at 1 because the scene already stands on car 0; that car is checked at the end of
      // the walk back.
      for (int i = 1; i <= CarTable::kLastShownIndex; ++i) {
        f.garage->OnNavigateNextButton();
        check(i);
      }
      for (int i = CarTable::kLastShownIndex - 1; i >= 0; --i) {
        f.garage->OnNavigatePreviousButton();
        check(i);
      }
    }
  }
}

TEST(GaragePurchase, PaysThePriceOrShowsNotEnough) {
  struct Case {
    int score;
    int index;
    bool buys;
    int scoreAfter;
  };
  // The scores give the prices away: 15000 - 5000 makes car 1 cost 10000, and cars 3 and 4 cost
  // 20000 and 5000. A score equal to the price buys, one coin less does not. The last two rows
  // hold the int limits: the lowest score must be refused without first subtracting the price,
  // which would overflow. It is written as a difference because 2147483648 does not fit in an int
  // before the minus is applied.
  const Case cases[] = {
      {15000, 1, true, 5000},
      {5000, 2, false, 5000},
      {20000, 3, true, 0},
      {19999, 3, false, 19999},
      {5000, 4, true, 0},
      {4999, 19, false, 4999},
      {7000, 19, true, 2000},
      {2147483647, 1, true, 2147473647},
      {-2147483647 - 1, 1, false, -2147483647 - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.score << " for car " << c.index);
    Garage f;
    f.store().setInt(AppConstants::TOTAL_SCORE, c.score);
    f.stepTo(c.index);
    // Taken after stepTo, whose presses click too, so that the later comparison covers Buy alone.
    const int clicks = f.clicks();
    f.garage->Buy();
    const std::string key = AppConstants::carKey(c.index + 1);
    EXPECT_EQ(f.store().getInt(AppConstants::TOTAL_SCORE), c.scoreAfter);
    // A missing key reads as 0, so getInt alone could not tell a stored 0 from nothing stored.
    EXPECT_EQ(f.store().hasKey(key), c.buys) << "nothing is stored on failure";
    EXPECT_EQ(f.store().getInt(key), c.buys ? 1 : 0);
    EXPECT_EQ(f.active("PurchasedSucceed"), c.buys);
    EXPECT_EQ(f.active("NotEnoughtCoins"), !c.buys);
    EXPECT_EQ(f.active("Lock"), !c.buys);
    EXPECT_EQ(f.active("SelectButton"), c.buys);
    // The score was stored after the first frame, and such a write alone does not reach the label,
    // so the text is compared only where a purchase must have rewritten it.
    if (c.buys) {
      EXPECT_EQ(f.text("GarageScore"), std::to_string(c.scoreAfter));
    }
    EXPECT_EQ(f.clicks(), clicks) << "buying makes no click";
  }
}

TEST(GaragePurchase, SecondCarFailsAfterTheFirstSpentTheScore) {
  Garage f(GAME_MODE::FightMode);
  f.store().setInt(AppConstants::TOTAL_SCORE, 15000);
  f.stepTo(1);
  f.garage->Buy();
  EXPECT_EQ(f.store().getInt(AppConstants::TOTAL_SCORE), 5000);
  EXPECT_TRUE(f.active("PurchasedSucceed"));
  EXPECT_TRUE(f.active("SelectButton"));
  // Car 1 took 10000 of the 15000. The 5000 left is too little for car 2, though the score at the
  // start of the test was three times that.
  f.stepTo(2);
  f.garage->Buy();
  EXPECT_TRUE(f.active("NotEnoughtCoins"));
  EXPECT_EQ(f.store().getInt(AppConstants::TOTAL_SCORE), 5000);
  EXPECT_FALSE(f.store().hasKey(AppConstants::carKey(3)));
  EXPECT_EQ(f.text("GarageScore"), "5000");
}

TEST(GaragePurchase, CarZeroIsNotForSale) {
  Garage f;
  f.store().setInt(AppConstants::TOTAL_SCORE, 50000);
  // Car 0 is the one shown at the start. With 50000 in the store the refusal cannot come from a
  // lack of coins, and neither message may appear.
  f.garage->Buy();
  EXPECT_EQ(f.store().getInt(AppConstants::TOTAL_SCORE), 50000);
  EXPECT_FALSE(f.store().hasKey("IS_LOCKED_CAR1"));
  EXPECT_FALSE(f.active("PurchasedSucceed"));
  EXPECT_FALSE(f.active("NotEnoughtCoins"));
  // The label still holds the 0 from the first frame: 50000 was stored later, and a refused Buy
  // does not redraw it.
  EXPECT_EQ(f.text("GarageScore"), "0");
}

TEST(GaragePlay, PicksTheCarThenLevelSelectionOrTheLevel) {
  struct Case {
    GAME_MODE mode;
    int index;
    bool owned;
    int vehicleAfter;
    GAME_STATUS statusAfter;
    bool levelSelection, reloads;
  };
  // The selected vehicle counts from 1, so index 7 becomes 8 when owned; unowned, it stays at the
  // 3 set below. Fight mode goes on to level selection, while the other two modes start playing
  // and reload the scene.
  const Case cases[] = {
      {GAME_MODE::FightMode, 0, true, 1, GAME_STATUS::BEGIN, true, false},
      {GAME_MODE::FightMode, 3, true, 4, GAME_STATUS::BEGIN, true, false},
      {GAME_MODE::RaceMode, 7, true, 8, GAME_STATUS::GAME_PLAY, false, true},
      {GAME_MODE::FreePlay, 0, true, 1, GAME_STATUS::GAME_PLAY, false, true},
      {GAME_MODE::RaceMode, 7, false, 3, GAME_STATUS::BEGIN, false, false},
      {GAME_MODE::FightMode, 2, false, 3, GAME_STATUS::BEGIN, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << nameOf(c.mode) << " car " << c.index << (c.owned ? "" : " not owned"));
    Garage f(c.mode);
    f.gm().selectedVehicle = 3;
    f.gm().currentLevel = 6;
    // Car 0 is drivable without a stored key, so only the others need one.
    if (c.owned && c.index > 0) f.own(c.index);
    f.stepTo(c.index);
    // With the lock down beforehand, finding it up later shows that pressing Play on an unowned
    // car raised it again.
    f.object("Lock").setActive(false); // as if closed by the player
    const int clicks = f.clicks();
    f.garage->OnPlayButton();
    EXPECT_EQ(f.clicks(), clicks + 1);
    EXPECT_EQ(f.gm().selectedVehicle, c.vehicleAfter);
    EXPECT_EQ(f.gm().gameStatus, c.statusAfter);
    EXPECT_EQ(f.shown(SCREEN_NAME::LEVEL_SELECTION), c.levelSelection);
    EXPECT_EQ(f.active("Lock"), !c.owned);
    // A reload asked for by the button is counted only once a frame has run. The first load makes
    // loads 1, so 2 means exactly one reload.
    f.frames(1);
    EXPECT_EQ(f.loads, c.reloads ? 2 : 1);
    EXPECT_EQ(f.gm().currentLevel, 6) << "the garage does not choose the level";
  }
}

TEST(GarageButtons, BackKeepsTheShownCarForTheNextVisit) {
  Garage f(GAME_MODE::FightMode);
  f.stepTo(5);
  ASSERT_TRUE(f.active("NotAvailale"));
  const int clicks = f.clicks();
  f.garage->OnBackButton();
  EXPECT_EQ(f.clicks(), clicks + 1);
  EXPECT_FALSE(f.shown(SCREEN_NAME::SELECTION_MENU));
  // Reads the object's own switch: with the garage hidden, a test that also looked at the parents
  // could say it is down even if Back had left it up.
  EXPECT_FALSE(f.object("NotAvailale").activeSelf());
  EXPECT_TRUE(f.shown(SCREEN_NAME::MAIN_MENU));
  EXPECT_EQ(f.ui().CurrentScreen(), SCREEN_NAME::MAIN_MENU);

  f.mainMenu->OnPlayButton();
  EXPECT_EQ(f.garage->shownVehicleIndex(), 5);
  EXPECT_TRUE(f.active("DisplayCar5"));
  EXPECT_FALSE(f.active("DisplayCar0"));
}

TEST(GarageButtons, RewardedVideoClicksThenAsksForTheVideo) {
  Garage f;
  f.garage->OnRewardedVideoButton();
  EXPECT_EQ(f.clicks(), 1);
  EXPECT_EQ(f.ads().rewardedRequests(), 1);
  EXPECT_EQ(f.ads().interstitialRequests(), 0);
  EXPECT_EQ(f.store().getInt(AppConstants::TOTAL_SCORE), 0) << "no video was ready";
}

TEST(GarageDisplay, AModeChosenOnTheWayBackInRulesTheShownCar) {
  struct Case {
    GAME_MODE from;
    void (ModeSelection::*pick)();
    bool notAvailable;
    int price;
    bool select;
  };
  // Car 4 is owned in both rows. Race mode prices it and lets it be selected; fight mode offers
  // only indexes 0 to 3, so the message takes over. The lock stays down either way.
  const Case cases[] = {
      {GAME_MODE::FightMode, &ModeSelection::OnRaceMode, false, 4, true},
      {GAME_MODE::FreePlay, &ModeSelection::OnFightMode, true, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(nameOf(c.from));
    Garage f(c.from);
    f.own(4);
    f.stepTo(4);
    f.garage->OnBackButton();
    // Play brings the mode panel back over the garage, and the choice made there has to redraw car
    // 4 without any navigation.
    f.mainMenu->OnPlayButton();
    (f.modePanel->*c.pick)();
    EXPECT_EQ(f.shownCar(), 4);
    EXPECT_EQ(f.active("NotAvailale"), c.notAvailable);
    EXPECT_EQ(f.shownPrice(), c.price);
    EXPECT_EQ(f.active("SelectButton"), c.select);
    EXPECT_FALSE(f.active("Lock"));
  }
}

TEST(GarageButtons, AFinishedRewardedVideoShowsOnTheGarageScoreAtOnce) {
  struct Case {
    engine::ShowResult result;
    int before;
    const char* score;
  };
  // A finished video pays 2000, so 500 becomes 2500. From 2147483000 only 647 more fit in an int,
  // so the score stops at the limit.
  const Case cases[] = {
      {engine::ShowResult::Finished, 500, "2500"},
      {engine::ShowResult::Skipped, 500, "500"},
      {engine::ShowResult::Failed, 500, "500"},
      {engine::ShowResult::Finished, 2147483000, "2147483647"}, // the largest score, not an overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.result));
    Garage f;
    auto service = std::make_unique<engine::ScriptedAdvertising>();
    // The service is scripted before it is installed because the move hands it over and leaves
    // this pointer empty.
    service->setReady(AdsManager::kRewardedPlacement, true);
    service->setNextResult(AdsManager::kRewardedPlacement, c.result);
    f.world().require<engine::AdsSystem>().setService(std::move(service));
    f.store().setInt(AppConstants::TOTAL_SCORE, c.before);
    // The score was stored behind the screens. Showing the main menu and then the garage makes
    // both labels read it, which gives the checks below a known starting text.
    f.ui().Show(SCREEN_NAME::MAIN_MENU);
    f.mainMenu->OnPlayButton();
    f.modePanel->OnRaceMode();
    ASSERT_EQ(f.text("GarageScore"), std::to_string(c.before));
    f.garage->OnRewardedVideoButton();
    EXPECT_EQ(f.text("GarageScore"), c.score);
    EXPECT_EQ(f.store().getInt(AppConstants::TOTAL_SCORE), std::stoi(c.score));
    EXPECT_EQ(f.text("MainMenuScore"), std::to_string(c.before))
        << "the main menu is not on screen: it reads the store when shown";
    f.garage->OnBackButton();
    EXPECT_EQ(f.text("MainMenuScore"), c.score);
  }
}

// In degrees. Two yaws can be subtracted only while the turn between them stays clear of the point
// where the angle wraps.
float yawOf(engine::SceneObject& o) { return o.transform().rotation().eulerAngles().y; }

TEST(Turntable, TurnsTwentyDegreesPerSecondOfGameTime) {
  for (double scale : {1.0, 0.5}) {
    SCOPED_TRACE(scale);
    Garage f;
    f.world().setTimeScale(scale);
    engine::SceneObject& car = f.object("DisplayCar0");
    f.frames(1);
    const float before = yawOf(car);
    f.realSeconds(1);
    // One real second gives 20 degrees at full speed and 10 at half speed.
    EXPECT_NEAR(yawOf(car) - before, 20 * scale, 0.01);
    EXPECT_NEAR(car.transform().up().y, 1, 1e-5) << "about its own up axis only";
  }
}

TEST(Turntable, ShowingAgainReturnsToTheStartButKeepsTheAngle) {
  Garage f;
  engine::SceneObject& car = f.object("DisplayCar1");
  f.garage->OnNavigateNextButton();
  f.realSeconds(2);
  // Moved off its place by hand, so that finding it at {10, 0, 5} again shows that showing the car
  // puts it back.
  car.transform().setPosition({3, 4, 5});
  const engine::Quat turned = car.transform().rotation();
  // Hides car 1 and shows it again with no frame in between, so no turning can creep in and the
  // rotation must match exactly.
  f.garage->OnNavigatePreviousButton();
  f.garage->OnNavigateNextButton();
  EXPECT_EQ(car.transform().position(), (engine::Vec3{10, 0, 5}));
  EXPECT_EQ(car.transform().rotation(), turned);
  f.frames(1);
  EXPECT_GT(engine::angleBetween(turned, car.transform().rotation()), 0.0f) << "and turns on from there";
}

} // namespace
} // namespace rb::test
