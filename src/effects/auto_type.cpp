#include "effects/auto_type.h"

#include "platform/engine/scene_object.h"

#include <cstddef>
#include <vector>

namespace rb {

namespace {

constexpr double kBlink = 0.2;     // (s) each cursor and each blank
constexpr int kCursorSettings = 9; // "_", "", "_", … : five cursors, four blanks

// One typed step: a character and the number of 16-bit text units it takes, which is how many
// letter pauses it is given. A character beyond the 16-bit range is shown whole at its first unit,
// since half of it cannot be shown; a byte that starts no valid character is a unit of its own.
struct Letter {
  std::string text;
  int units;
};

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

std::vector<Letter> lettersOf(const std::string& s) {
  std::vector<Letter> out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t n = sequenceLength(static_cast<unsigned char>(s[i]));
    bool whole = n > 0 && i + n <= s.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!whole) n = 1;
    out.push_back({s.substr(i, n), whole && n == 4 ? 2 : 1});
    i += n;
  }
  return out;
}

} // namespace

void AutoType::onFirstFrame() {
  engine::Text* typer = Typer.get();
  if (!typer) return;
  message = typer->text;
  typer->text.clear();
  if (AutoPlay) StartTyping();
}

void AutoType::StartTyping() {
  engine::Text* typer = Typer.get();
  if (!typer) return;
  typer->object().setActive(true);
  typer->text.clear();
  startRoutine(TypeText());
}

void AutoType::StopTyping() {
  stopAllRoutines();
  if (engine::Text* typer = Typer.get()) typer->object().setActive(false);
}

engine::Routine AutoType::TypeText() {
  for (int i = 0; i < kCursorSettings; ++i) {
    if (engine::Text* typer = Typer.get()) typer->text.assign(i % 2 == 0 ? 1 : 0, '_'); // a cursor or a blank
    co_await engine::waitSeconds(kBlink);
  }
  if (engine::Text* typer = Typer.get()) typer->text.clear();
  for (const Letter& letter : lettersOf(message)) {
    if (engine::Text* typer = Typer.get()) typer->text += letter.text;
    for (int u = 0; u < letter.units; ++u) {
      co_await engine::waitFrame();
      co_await engine::waitSeconds(letterPause);
    }
  }
  co_await engine::waitSeconds(5);
  StartTyping();
}

} // namespace rb
