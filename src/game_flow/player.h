#pragma once

#include "platform/engine/component.h"
#include "platform/engine/scene_object.h"
#include "platform/physics/collider.h"

#include <cstdint>

namespace rb {

// On each player car (whose object carries the tag "Player"). Registers itself as the game state's
// player car when the level activates it.
class Player : public engine::Component {
public:
  engine::Ref<engine::BoxCollider> ParkingColliderFront; // neither set nor read by any operation
  engine::Ref<engine::BoxCollider> ParkingColliderRear;
  engine::Ref<engine::SceneObject> FollowdObject; // the child "FollowedObject", looked up at activation
  std::int32_t Lives = 0;                         // 5 from the first frame on; nothing reads it

  static constexpr const char* kFollowedObjectName = "FollowedObject";
  static constexpr std::int32_t kLives = 5;

  // A quarter turn of FollowdObject about the vertical axis, its other two angles cleared. Bound in
  // the scene, if at all.
  void ChangeCameraView();
  void MakeReadyToCrash() { isReadyToCrash = true; }
  bool readyToCrash() const { return isReadyToCrash; }

  std::unique_ptr<engine::Component> clone() const override { return cloneAs(*this); }
  void remapRefs(const engine::RefRemap& remap) override {
    remap(ParkingColliderFront);
    remap(ParkingColliderRear);
    remap(FollowdObject);
  }

protected:
  void onActivate() override;
  void onFirstFrame() override { Lives = kLives; }

private:
  bool isReadyToCrash = true; // nothing reads it
};

} // namespace rb
