#pragma once

#include "platform/engine/tracked.h"

#include <functional>
#include <string>

namespace rb::engine {

class Button;
class Image;
class SceneObject;
class Text;
class World;

// One of the maker's own games, as a house advert presents it.
struct HouseAdvert {
  std::string title;
  std::string pitch;
};

struct LocalAdvertLook {
  int sortOrder = 0;     // of the advert's own canvas
  bool rewarded = false; // a rewarded video says that only a full watch earns the reward
  double duration = 0;   // (real s)
  HouseAdvert advert;
};

// The scene objects of a full-screen advert: its own canvas, a backdrop that takes every press so
// that nothing of the game under it can be reached, and a panel with the advert, a countdown, a
// progress bar and a close button. It holds references only: the objects belong to the scene, and
// a scene load takes them away with everything else.
class LocalAdvertOverlay {
public:
  static constexpr const char* kObjectName = "LocalAdvert";
  static constexpr const char* kCloseLabel = "Close Ad";

  LocalAdvertOverlay() = default;
  // `onClose` runs when the close button is clicked (or its key pressed).
  static LocalAdvertOverlay build(World& world, const LocalAdvertLook& look, std::function<void()> onClose);

  // False once the objects are gone, whoever destroyed them.
  bool present() const;
  // Shows how far the advert has run (real seconds).
  void showProgress(double elapsed, double duration);
  void destroy(World& world);

private:
  Ref<SceneObject> root_;
  Ref<Image> progress_;
  Ref<Text> countdown_;
  bool rewarded_ = false;
};

} // namespace rb::engine
