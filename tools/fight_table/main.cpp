// roadbrawl_fight_table: plays every fight level at every difficulty, once with a player who does
// nothing and once with the autopilot at the wheel, headless, and prints how each fight ended, when,
// and what went wrong with the cars on the way (jumps, sinking, cars left stranded, the hardest hits).

#include "app/game_app.h"
#include "driving/car_placement.h"
#include "driving/driver_difficulty.h"
#include "game_flow/car_root.h"
#include "game_flow/game_manager.h"
#include "game_flow/player.h"
#include "game_flow/timer.h"
#include "harness/scenario_runner.h"
#include "platform/engine/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/store/memory_store.h"
#include "platform/vehicle/vehicle_engine.h"
#include "table_support.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using rb::engine::Vec3;

// Printed for a malformed command line, which exits with 2, as does a fight that cannot be played.
// That keeps both apart from 1, the result of a car that jumped or sank.
constexpr const char* kUsage =
    "usage: roadbrawl_fight_table [--levels A-B] [--difficulties A-B] [--cars A-B] [--driver idle|autopilot|both]\n"
    "                             [--trace] [--profile D:speed,full,lead,strength,power,easeOff,backUp,boosts,reach]\n"
    "Plays each fight (levels 1-10, difficulties 1 Easy, 2 Normal, 3 Hard, the player in cars 1-4;\n"
    "by default car 1) to its end and prints one line per fight: outcome, game time, health left,\n"
    "resets, and what went wrong on the way (jumps, frames below the floor, longest time stranded,\n"
    "the hardest hit), then the player's wins per difficulty and driver. --profile replaces one\n"
    "difficulty's driving, for trying out a tuning; --trace prints every hit as it lands. Exits 1\n"
    "when a car jumped or sank.\n";

// What one car did over a fight.
struct CarWatch {
  Vec3 last{};
  float lastSpeed = 0;
  std::uint64_t lastPlacements = 0;
  // Until the first sample there is no earlier frame to compare with; measuring from the zero
  // position would count a jump at once.
  bool seen = false;
  float lastHealth = 1;
  int jumps = 0;      // moves in a frame beyond what its speed allows, with no reset
  int belowFloor = 0; // frames below the floor
  float stranded = 0; // (s) longest time with no wheel down, upright and slow
  // Length of the current spell. It drops to 0 as soon as a wheel touches down, the car tips over
  // or it picks up speed, while stranded keeps the longest spell.
  float strandedNow = 0;
  float biggestHit = 0; // share of health lost in one frame
  int resets = 0;

  // Takes one sample and compares it with the one before, so it has to be called once after each
  // frame with that frame's dt. Skipped frames would make ordinary driving look like a jump.
  void watch(rb::engine::SceneObject& car, double dt) {
    auto* root = car.getComponent<rb::CarRoot>();
    Vec3 p = car.transform().position();
    float speed = root ? root->speed() : 0;
    auto* record = car.getComponent<rb::PlacementRecord>();
    std::uint64_t placed = record ? record->count() : 0;
    // A car without an engine counts as undamaged, so a missing engine is never recorded as a hit.
    float health = root && root->engine() ? root->engine()->health : 1;
    if (seen) {
      // The faster of the two speeds covers hard braking and acceleration; the factor and the
      // constant leave room for collisions. At 20 m/s and 1/60 s this allows 20 / 60 * 1.5 + 0.2 =
      // 0.7.
      float allowed = std::max(speed, lastSpeed) * static_cast<float>(dt) * 1.5f + 0.2f;
      // A reset moves the car on purpose, so the distance is not judged in that frame. Several
      // placements within one frame are all counted.
      if (placed != lastPlacements) {
        resets += static_cast<int>(placed - lastPlacements);
      } else if ((p - last).length() > allowed) {
        ++jumps;
      }
      // A gain in health gives a negative difference, which the maximum ignores.
      biggestHit = std::max(biggestHit, lastHealth - health);
    }
    if (p.y < -0.2f) ++belowFloor;
    // The y part of the up direction is the cosine of the tilt, so 0.7 accepts a lean of up to
    // about 45 degrees. A car on its side or roof is not counted as stranded.
    bool upright = car.transform().up().y > 0.7f;
    if (root && root->groundedWheels() == 0 && upright && speed < 2) {
      strandedNow += static_cast<float>(dt);
      stranded = std::max(stranded, strandedNow);
    } else {
      strandedNow = 0;
    }
    last = p;
    lastSpeed = speed;
    lastPlacements = placed;
    lastHealth = health;
    seen = true;
  }
};

struct Result {
  std::string outcome;
  double time = 0;
  float playerHealth = 0, enemyHealth = 0;
  CarWatch player, enemy;
};

// Takes the first of the four tags that finds an object, or null when none does; callers have to
// check.
rb::engine::SceneObject* activeEnemy(rb::engine::World& w) {
  for (const char* tag : {"Enemy1", "Enemy2", "Enemy3", "Enemy4"}) {
    if (auto* e = w.findWithTag(tag)) return e;
  }
  return nullptr;
}

// A missing car, root or engine reads as 0, unlike in CarWatch, where it reads as 1. An enemy that
// no longer exists therefore counts as wrecked when the outcome is decided.
float healthOf(rb::engine::SceneObject* car) {
  auto* root = car ? car->getComponent<rb::CarRoot>() : nullptr;
  return root && root->engine() ? root->engine()->health : 0;
}

bool gTrace = false;
// --profile: the driving of one difficulty replaced, for trying out a tuning.
std::optional<std::pair<int, rb::DrivingProfile>> gProfile;

// Each hit as it lands: who lost what, and where on each car the other one was.
void hitTrace(rb::engine::World& w, double t) {
  // Static, so the values last from frame to frame, but also from one fight to the next.
  static float lastP = 1, lastE = 1;
  auto* p = rb::GameManager::player.get();
  auto* e = activeEnemy(w);
  if (!p || !e) return;
  float hp = healthOf(&p->object()), he = healthOf(e);
  // The first frames of a fight start again from full health. Otherwise the damage left from the
  // previous fight would be carried over.
  if (t < 0.05) lastP = lastE = 1;
  // Compares with the frame before, not with the last line printed, so a slow loss of less than
  // 0.01 a frame never shows up.
  if (lastP - hp > 0.01f || lastE - he > 0.01f) {
    auto& pt = p->object().transform();
    auto& et = e->transform();
    Vec3 pe = (et.position() - pt.position()).normalized();
    // 1 means the other car is straight ahead, 0 beside and -1 behind. The enemy's value uses the
    // reversed direction, so two cars meeting head-on both read close to 1.
    float pNose = dot(pt.forward(), pe), eNose = dot(et.forward(), pe * -1.0f);
    auto* pr = p->object().getComponent<rb::CarRoot>();
    auto* er = e->getComponent<rb::CarRoot>();
    std::printf("  t %5.1f player -%.2f (nose %5.2f, %4.1f m/s)  enemy -%.2f (nose %5.2f, %4.1f m/s)\n", t, lastP - hp,
                pNose, pr->speed(), lastE - he, eNose, er->speed());
  }
  lastP = hp;
  lastE = he;
}

// Plays one fight in an app of its own, with a fresh memory store, so no progress or damage passes
// to the next. It taps through the menus, starts the level, then samples both cars after each
// frame until the fight ends or the time limit passes. False means that the fight could not be set
// up, with the reason in error; r is then not complete.
bool playFight(int level, int difficulty, int car, bool autopilot, Result& r, std::string& error) {
  rb::app::GameApp app(std::make_unique<rb::engine::MemoryStore>(), 1, 1280, 720);
  if (!app.start("game", error)) return false;
  std::ostringstream out, err;
  rb::harness::ScenarioRunner runner(app, out, err);
  std::string text = "pref IS_FIRST_TIME 1\npref LEVEL 10\n";
  // Sets the flag for each car up to the chosen one, and Next is then tapped one time fewer: car 3
  // needs three flags and two taps.
  for (int c = 1; c <= car; ++c) text += "pref IS_LOCKED_CAR" + std::to_string(c) + " 1\n";
  text += "frames 2\ntap \"Play\"\ntap \"Fight\"\n";
  for (int c = 1; c < car; ++c) text += "tap \"Next\"\n";
  text += "tap \"Select\"\n";
  rb::GameManager* gm = rb::GameManager::Instance(app.world());
  if (!gm) {
    error = "no game state";
    return false;
  }
  // Set directly instead of through the menu, and before the script taps the level, so the level
  // is built with this difficulty.
  gm->mode = difficulty;
  text += "tap \"" + std::to_string(level) + "\"\n";
  if (!rb::tables::playScript(runner, "fight", text, err, error)) return false;
  if (gProfile) {
    // The level's scene has just been built; its enemy takes its driving when it comes into play.
    app.world().visitAll([](rb::engine::SceneObject& o) {
      if (auto* d = o.getComponent<rb::DriverDifficulty>()) {
        // Overwrites the slot of the named difficulty, so fights at the other two keep their own
        // driving. main has already limited the number to 1 to 3.
        const auto& [which, p] = *gProfile;
        (which == 1 ? d->easy : which == 2 ? d->normal : d->hard) = p;
      }
      return true;
    });
  }
  text = "frames 1\nwait-game 2.2\n";
  // Level 1 needs an extra tap that the other levels do not have.
  if (level == 1) text += "tap \"Got it\"\n";
  if (autopilot) text += "autopilot on\n";
  if (!rb::tables::playScript(runner, "fight", text, err, error)) return false;
  rb::engine::World& w = app.world();
  // Looked up again, since the taps have replaced the scene in which the first pointer was found.
  gm = rb::GameManager::Instance(w);
  // Taken after the scripted wait, so the reported time leaves out the menus and the lead-in.
  const double start = w.gameTime();
  // The 10 s on top let the game's own clock end the fight first. Without a timer the limit is 210
  // s. A fight still running at the limit is reported as unfinished.
  const double limit = (rb::GameManager::TIMER ? rb::GameManager::TIMER->RemainingTime : 200) + 10;
  while (gm->gameStatus == rb::GAME_STATUS::GAME_PLAY && w.gameTime() - start < limit) {
    app.frame();
    double dt = w.deltaTime();
    if (auto* p = rb::GameManager::player.get()) r.player.watch(p->object(), dt);
    if (auto* e = activeEnemy(w)) r.enemy.watch(*e, dt);
    if (gTrace) hitTrace(w, w.gameTime() - start);
    if (gTrace && w.frameCount() % 30 == 0) {
      auto* p = rb::GameManager::player.get();
      auto* e = activeEnemy(w);
      if (p && e) {
        Vec3 a = p->object().transform().position(), b = e->transform().position();
        std::printf("  t %5.1f player (%6.1f %5.1f %6.1f) up %.2f  enemy (%6.1f %5.1f %6.1f) up %.2f\n",
                    w.gameTime() - start, a.x, a.y, a.z, p->object().transform().up().y, b.x, b.y, b.z,
                    e->transform().up().y);
      }
    }
  }
  r.time = w.gameTime() - start;
  r.playerHealth = rb::GameManager::player ? healthOf(&rb::GameManager::player->object()) : 0;
  r.enemyHealth = healthOf(activeEnemy(w));
  switch (gm->gameStatus) {
  // Winning with an enemy at 0 health is a wreck; with health left, the clock decided it. Both
  // names must begin with "won", because main counts wins by that prefix.
  case rb::GAME_STATUS::SUCCESS: r.outcome = r.enemyHealth <= 0 ? "won-wreck" : "won-clock"; break;
  case rb::GAME_STATUS::GAME_OVER: r.outcome = "lost"; break;
  default: r.outcome = "unfinished"; break;
  }
  return true;
}

} // namespace

// Reads the options, then plays each chosen level, car, difficulty and driver in turn, printing a
// row per fight and a summary at the end.
int main(int argc, char** argv) {
  int l0 = 1, l1 = 10, d0 = 1, d1 = 3, c0 = 1, c1 = 1;
  bool idle = true, pilot = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // The one option without a value, so it is handled before the check that something follows.
    if (a == "--trace") {
      gTrace = true;
      continue;
    }
    if (i + 1 >= argc) {
      std::cerr << kUsage;
      return 2;
    }
    std::string v = argv[++i];
    bool ok = true;
    if (a == "--levels") {
      ok = rb::tables::parseRange(v, l0, l1) && l0 >= 1 && l1 <= 10;
    } else if (a == "--difficulties") {
      ok = rb::tables::parseRange(v, d0, d1) && d0 >= 1 && d1 <= 3;
    } else if (a == "--cars") {
      ok = rb::tables::parseRange(v, c0, c1) && c0 >= 1 && c1 <= 4;
    } else if (a == "--profile") {
      rb::DrivingProfile p;
      int level = 0, full = 0, boosts = 0;
      // All ten numbers must be read: the difficulty and nine settings, two of them whole numbers
      // used as switches. For example, 2:1,1,0.5,1,1,0.3,0.8,0,12 replaces Normal with full
      // throttle on and boosts off.
      ok = std::sscanf(v.c_str(), "%d:%f,%d,%f,%f,%f,%f,%f,%d,%f", &level, &p.speed, &full, &p.leadTime, &p.strength,
                       &p.hitPower, &p.easeOffTime, &p.backUpTime, &boosts, &p.boostDistance) == 10 &&
           level >= 1 && level <= 3;
      p.fullThrottle = full != 0;
      p.boosts = boosts != 0;
      // A later --profile takes the place of an earlier one, so a run has at most one difficulty
      // replaced.
      gProfile.emplace(level, p);
    } else if (a == "--driver") {
      // Any other word leaves both drivers off, which the check below turns into a usage error.
      idle = v == "idle" || v == "both";
      pilot = v == "autopilot" || v == "both";
      ok = idle || pilot;
    } else {
      ok = false;
    }
    if (!ok) {
      std::cerr << kUsage;
      return 2;
    }
  }
  // Difficulties count from 1, so index 0 is a filler here, and tally has four rows for the same
  // reason.
  const char* names[] = {"", "Easy", "Normal", "Hard"};
  // The widths must match those in the row format below, or the columns drift apart.
  std::printf("%-5s %-3s %-6s %-9s %-10s %6s %5s %5s %5s %5s %5s %4s %6s %6s %5s %5s\n", "level", "car", "diff",
              "driver", "outcome", "time", "p.hp", "e.hp", "p.rst", "e.rst", "jumps", "sunk", "p.strd", "e.strd",
              "p.hit", "e.hit");
  struct Tally {
    int fights = 0, wins = 0;
    double time = 0;
  };
  Tally tally[4][2];
  int faults = 0;
  for (int level = l0; level <= l1; ++level) {
    for (int car = c0; car <= c1; ++car) {
      for (int d = d0; d <= d1; ++d) {
        for (int k = 0; k < 2; ++k) {
          bool autopilot = k == 1;
          if ((autopilot && !pilot) || (!autopilot && !idle)) continue;
          Result r;
          std::string error;
          if (!playFight(level, d, car, autopilot, r, error)) {
            std::cerr << "level " << level << ": " << error << "\n";
            // One fight that cannot be played ends the whole run; rows already printed remain, but
            // no summary follows.
            return 2;
          }
          int jumps = r.player.jumps + r.enemy.jumps;
          int sunk = r.player.belowFloor + r.enemy.belowFloor;
          // Time stranded and hard hits are printed but do not affect the exit code.
          faults += jumps + sunk;
          Tally& t = tally[d][k];
          ++t.fights;
          // True when the text starts with "won", so won-wreck and won-clock count while lost and
          // unfinished do not.
          t.wins += r.outcome.rfind("won", 0) == 0 ? 1 : 0;
          t.time += r.time;
          std::printf("%-5d %-3d %-6s %-9s %-10s %6.1f %5.2f %5.2f %5d %5d %5d %4d %6.1f %6.1f %5.2f %5.2f\n", level,
                      car, names[d], autopilot ? "autopilot" : "idle", r.outcome.c_str(), r.time, r.playerHealth,
                      r.enemyHealth, r.player.resets, r.enemy.resets, jumps, sunk, r.player.stranded, r.enemy.stranded,
                      r.player.biggestHit, r.enemy.biggestHit);
          // Lets each row appear as its fight ends, even when the output goes to a file or pipe.
          std::fflush(stdout);
        }
      }
    }
  }
  std::printf("\n");
  for (int d = d0; d <= d1; ++d) {
    for (int k = 0; k < 2; ++k) {
      const Tally& t = tally[d][k];
      // Leaves out a driver that was not chosen and keeps the mean below from dividing by zero.
      if (t.fights == 0) continue;
      std::printf("%-6s %-9s the player won %2d of %2d, mean length %5.1f s\n", names[d], k ? "autopilot" : "idle",
                  t.wins, t.fights, t.time / t.fights);
    }
  }
  return faults == 0 ? 0 : 1;
}
