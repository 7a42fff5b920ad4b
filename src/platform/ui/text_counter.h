#pragma once

#include "platform/engine/component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rb::engine {

class Text;

// Counts the number that its object's Text ends with up to its new value whenever it grows, in
// what is drawn only: the Text holds the new value at once, so whatever reads it sees the real
// thing. Runs on the world's real time, so that it also counts while the game is paused.
class TextCounter : public Component {
public:
  double seconds = 0.4;
  // A first number, shown where there was none, counts up from 0 too. Without this, whatever the
  // text reads by the counter's first frame is taken as it is: the values a scene starts with.
  bool countFirstValue = false;

  std::unique_ptr<Component> clone() const override { return cloneAs(*this); }

  // What the Text should be drawn as now: its own text once the count is done.
  std::string shownText(const Text& text) const;

protected:
  void onActivate() override { notice(); }
  void onFirstFrame() override;
  void onLateFrame() override { notice(); }

private:
  void notice();
  std::string shownFor(const std::string& text) const;

  std::string seen_;
  bool seenAny_ = false;
  std::int64_t from_ = 0;
  double startedAt_ = -1; // (s) real time; negative while there is nothing to count
};

} // namespace rb::engine
