#pragma once

namespace rb {

// Works the boost button for a computer driver. An engine begins a boost only at a fresh press,
// so a button held on from an earlier step while the engine is not boosting is let go for one
// step first.
class BoostPresser {
public:
  // Whether the button is down this step, given whether the driver wants a boost and whether the
  // engine boosts now.
  bool press(bool wanted, bool boosting) {
    bool down = wanted && !(held_ && !boosting);
    held_ = down;
    return down;
  }
  void reset() { held_ = false; }

private:
  bool held_ = false;
};

} // namespace rb
