#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rb::engine {

// What the player's input sources (on-screen controls, keyboard, controller) ask for in one frame,
// merged name by name: an axis takes the offered value of largest magnitude (the first offer wins
// a tie, so a left and a right of equal strength do not cancel out), a button is held when any
// source holds it.
class ControlMix {
public:
  void offerAxis(const std::string& name, float value);
  void offerButton(const std::string& name, bool held);

  float axis(std::string_view name) const; // 0 when nothing was offered
  bool button(std::string_view name) const;

  const std::map<std::string, float, std::less<>>& axes() const { return axes_; }
  const std::map<std::string, bool, std::less<>>& buttons() const { return buttons_; }

private:
  std::map<std::string, float, std::less<>> axes_;
  std::map<std::string, bool, std::less<>> buttons_;
};

} // namespace rb::engine
