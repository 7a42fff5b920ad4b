#pragma once

#include "app/outside_action.h"
#include "platform/input/input_state.h"
#include "platform/store/key_value_store.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rb::harness {

// The text form of a replay. One record a line, words separated by one space; names are quoted
// ("..." with \" \\ and \xHH escapes), numbers are written so that they read back to the same bits.
//
//   roadbrawl-replay 1                   format version
//   build gnu:HEX                        the build that recorded it (see buildIdentity)
//   data HEX                             the game's data files (see dataIdentity)
//   seed N | scene "NAME" | screen W H | debug-keys 0/1 | drawn 0/1 | windowed 0/1 | accelerometer 0/1
//   store N, then N lines  s "KEY" VALUE  every stored entry at the start
//   frames
// then, for each frame, what differs from the frame before and a line that runs it:
//   a ad-ready "PLACEMENT" 0/1 | a ad-result "PLACEMENT" finished/skipped/failed | a pref "KEY" VALUE |
//   a autopilot 0/1 | a screen W H       outside actions, done before the frame
//   dt SECONDS                           the real time step, from this frame on
//   kp NAME...  bp NAME...               keys and buttons pressed in this frame only
//   pe press/release/cancel X Y          pointer events of this frame only, in order
//   kh NAME...  bh NAME...               keys and buttons held, the whole set (none: no names)
//   ax NAME VALUE  ax- NAME              an axis set or gone
//   acc X Y Z  ptr X Y                   acceleration, pointer position
//   t ID X Y ...                         every touch held, the whole list
//   fo 0/1                               the game's focus (0: in the background)
//   gc "CONTROL"                         the window's immediate-mode GUI answered a click in this frame
//   f [N]                                the frame runs, then N-1 more with nothing new (N: 1)
//   h SECOND HASH                        the state hash after the frame whose real time passed SECOND
//   end FRAMES HASH                      the frame count and the state hash at the end
inline constexpr int kReplayFormatVersion = 1;

struct ReplayHeader {
  std::string build;
  std::string data;
  std::uint64_t seed = 1;
  std::string scene;
  engine::Vec2 screen{}; // the UI's screen size at the start (pixels)
  bool debugKeys = false;
  bool drawn = false;               // frames were drawn (a window or --offscreen): the GUI pass ran
  bool windowed = false;            // app::GameApp::useWindowedPlay
  bool deviceAccelerometer = false; // its flag
  std::vector<engine::KeyValueStore::Entry> store;
};

// How a frame's latched input differs from the frame before. Presses and pointer events belong to
// one frame; the rest stays as it was unless it is given.
struct InputChange {
  std::vector<std::string> keysPressed, buttonsPressed;
  std::vector<engine::PointerEvent> pointerEvents;
  std::optional<std::vector<std::string>> keysHeld, buttonsHeld;
  std::vector<std::pair<std::string, std::optional<float>>> axes; // set, or gone
  std::optional<engine::Vec3> acceleration;
  std::optional<engine::Vec2> pointer;
  std::optional<std::vector<engine::Touch>> touches;
  std::optional<bool> focus;

  bool empty() const;
};

// Exact to the bit, so that a NaN equals itself and -0 differs from 0.
InputChange inputChange(const engine::LatchedInput& before, const engine::LatchedInput& now);
void applyChange(engine::LatchedInput& state, const InputChange& change);

// The whole seconds of real time that a run passes, frame by frame.
class RealTimeMarks {
public:
  // The last whole second that this frame's step passed, if it passed one.
  std::optional<std::uint64_t> advance(double realDelta);

private:
  double sum_ = 0;
  std::uint64_t next_ = 1;
};

// Writes a replay as it is made. Frames that bring nothing new are counted and written as one line.
class ReplayWriter {
public:
  explicit ReplayWriter(std::ostream& out) : out_(out) {}

  void header(const ReplayHeader& h);
  void action(const app::OutsideAction& a);
  void frame(double realDelta, const InputChange& change);
  // A GUI click of the frame last given to frame(), heard while it runs.
  void guiClick(const std::string& control);
  void check(std::uint64_t second, std::uint64_t hash);
  void end(std::uint64_t frames, std::uint64_t hash);

private:
  void flushRun();

  std::ostream& out_;
  std::uint64_t run_ = 0;
  bool pendingLines_ = false; // lines written since the last frame
  std::optional<std::uint64_t> deltaBits_;
};

// A frame with what came before it, and the frames after it that bring nothing new.
struct ReplayStep {
  std::vector<app::OutsideAction> actions;
  double realDelta = 0;
  InputChange input;
  std::vector<std::string> guiClicks; // answered in the first frame's GUI pass
  std::uint64_t count = 1;
};

struct ReplayCheck {
  std::uint64_t frame = 0; // after this frame (counted from 1)
  std::uint64_t second = 0;
  std::uint64_t hash = 0;
};

struct Replay {
  ReplayHeader header;
  std::vector<ReplayStep> steps;
  std::vector<ReplayCheck> checks;
  std::vector<app::OutsideAction> finalActions; // after the last frame
  std::uint64_t frames = 0;
  std::uint64_t endHash = 0;
};

struct ReplayError {
  std::size_t line = 0; // 0: the file as a whole
  std::string what;
};

inline constexpr std::uint64_t kReplayMaxFrames = 100'000'000; // about 19 days at 60 frames a second
inline constexpr std::size_t kReplayMaxLine = 1 << 20;         // bytes

std::variant<Replay, ReplayError> parseReplay(std::string_view text);

// The exact text of a number, as the format writes it.
std::string numberText(double v);
std::string numberText(float v);

} // namespace rb::harness
