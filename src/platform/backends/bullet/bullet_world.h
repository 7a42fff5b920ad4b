#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace rb::engine::bullet {

// A discrete dynamics world with two additions:
// - each contact point gets the materials of the two colliders that touch, compound children
//   included (Bullet alone knows one material per object);
// - continuous collision for compound bodies too (Bullet sweeps convex bodies only), by the same
//   predictive contacts Bullet makes for convex ones.
class MaterialWorld : public btDiscreteDynamicsWorld {
public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
  void createPredictiveContacts(btScalar timeStep) override;
  void solveConstraints(btContactSolverInfo& info) override;

private:
  void predictCompound(btRigidBody& body, btScalar timeStep);
  bool isPredictive(const btPersistentManifold* m) const;
};

// Everything one Bullet world needs, made fresh so that no cache or pair id of an earlier run
// carries over. Set up for reproducible steps: deterministic pair order, one thread.
class BulletWorld {
public:
  BulletWorld();
  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  MaterialWorld& dynamics() { return world_; }
  const MaterialWorld& dynamics() const { return world_; }
  btCollisionDispatcher& dispatcher() { return dispatcher_; }

private:
  static btDefaultCollisionConstructionInfo poolSizes();

  btDefaultCollisionConfiguration config_{poolSizes()};
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  MaterialWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
};

} // namespace rb::engine::bullet
