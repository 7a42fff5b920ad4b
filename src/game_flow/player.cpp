/*
 * Registers the activated car as the game state's player and turns its followed child by quarter
 * turns; without that child the turn does nothing.
 */
#include "game_flow/player.h"

#include "game_flow/game_manager.h"

namespace rb {

void Player::onActivate() {
  GameManager::player = this;
  FollowdObject = object().findChild(kFollowedObjectName);
}

void Player::ChangeCameraView() {
  engine::SceneObject* followed = FollowdObject.get();
  if (!followed) return;
  engine::Transform& t = followed->transform();
  t.setLocalEulerAngles({0, t.localEulerAngles().y + 90, 0});
}

} // namespace rb
