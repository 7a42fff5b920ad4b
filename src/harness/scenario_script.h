#pragma once

#include "harness/state_value.h"

#include <string>
#include <variant>
#include <vector>

namespace rb::harness {

enum class CommandKind {
  Frames,
  Wait,
  WaitGame,
  TapLabel,
  TapName,
  Axis,
  Hold,
  Release,
  Press,
  Key,
  Tilt,
  Focus,
  Autopilot,
  AdReady,
  AdResult,
  Pref,
  Expect,
  ExpectLog,
  ExpectLogCount,
  Dump,
  Screenshot,
  Quit,
};

struct Command {
  CommandKind kind;
  int line = 0;
  std::string text;  // label, name, key, path, file, log text, placement
  std::string extra; // ad result
  double number = 0; // frames, seconds, axis value, pref value, expected count
  double x = 0, y = 0, z = 0;
  bool flag = false; // ready, autopilot on, focus gained
  CompareOp op = CompareOp::Eq;
  StateValue expected;
  std::string source; // the line as written, for messages
};

struct Script {
  std::string file;
  std::vector<Command> commands;
};

struct ScriptError {
  int line = 0;
  std::string what;
};

// Reads a whole script before anything runs, so a malformed line stops the run before any frame.
std::variant<Script, ScriptError> parseScript(const std::string& file, const std::string& text);

} // namespace rb::harness
