#include "platform/backends/bullet/bullet_world.h"

#include "platform/backends/bullet/bullet_entries.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>

namespace rb::engine::bullet {

namespace {

// The nearest collider a body's swept sphere runs into, leaving out the body itself, colliders
// that take no contact response, and surfaces the body moves away from.
struct SweepNotMe : btCollisionWorld::ClosestConvexResultCallback {
  SweepNotMe(const btCollisionObject& me, const btVector3& from, const btVector3& to, btDispatcher& dispatcher)
      : ClosestConvexResultCallback(from, to), me_(&me), dispatcher_(&dispatcher) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* other = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (other == me_ || !ClosestConvexResultCallback::needsCollision(proxy)) return false;
    auto* a = const_cast<btCollisionObject*>(me_);
    auto* b = const_cast<btCollisionObject*>(other);
    return dispatcher_->needsCollision(a, b) && dispatcher_->needsResponse(a, b);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    if (r.m_hitCollisionObject == me_ || !r.m_hitCollisionObject->hasContactResponse()) return 1;
    if (r.m_hitNormalLocal.dot(m_convexToWorld - m_convexFromWorld) >= -m_allowedPenetration) return 1;
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }

  btScalar m_allowedPenetration = 0;

private:
  const btCollisionObject* me_;
  btDispatcher* dispatcher_;
};

} // namespace

void MaterialWorld::createPredictiveContacts(btScalar timeStep) {
  btDiscreteDynamicsWorld::createPredictiveContacts(timeStep); // drops the last step's, does convex bodies
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody& body = *m_nonStaticRigidBodies[i];
    if (body.isStaticOrKinematicObject() || body.getCollisionShape()->isConvex()) continue;
    if (body.getCcdSquareMotionThreshold() > 0) predictCompound(body, timeStep);
  }
}

void MaterialWorld::predictCompound(btRigidBody& body, btScalar timeStep) {
  btTransform predicted;
  body.predictIntegratedTransform(timeStep, predicted);
  const btTransform& now = body.getWorldTransform();
  btVector3 motion = predicted.getOrigin() - now.getOrigin();
  if (motion.length2() <= body.getCcdSquareMotionThreshold()) return;

  SweepNotMe sweep(body, now.getOrigin(), predicted.getOrigin(), *m_dispatcher1);
  sweep.m_allowedPenetration = getDispatchInfo().m_allowedCcdPenetration;
  sweep.m_collisionFilterGroup = body.getBroadphaseProxy()->m_collisionFilterGroup;
  sweep.m_collisionFilterMask = body.getBroadphaseProxy()->m_collisionFilterMask;
  btSphereShape sphere(body.getCcdSweptSphereRadius());
  convexSweepTest(&sphere, now, btTransform(now.getBasis(), predicted.getOrigin()), sweep);
  if (!sweep.hasHit()) return;

  // A contact that lets the centre come no closer than the sphere's radius to what it hit.
  btVector3 travel = motion * sweep.m_closestHitFraction;
  btScalar distance = travel.dot(-sweep.m_hitNormalWorld);
  btVector3 worldOnB = now.getOrigin() + travel;
  btPersistentManifold* manifold = m_dispatcher1->getNewManifold(&body, sweep.m_hitCollisionObject);
  m_predictiveManifolds.push_back(manifold);
  btManifoldPoint point(btVector3(0, 0, 0), sweep.m_hitCollisionObject->getWorldTransform().inverse() * worldOnB,
                        sweep.m_hitNormalWorld, distance);
  btManifoldPoint& p = manifold->getContactPoint(manifold->addManifoldPoint(point, true));
  p.m_positionWorldOnA = now.getOrigin();
  p.m_positionWorldOnB = worldOnB;
}

bool MaterialWorld::isPredictive(const btPersistentManifold* m) const {
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
    if (m_predictiveManifolds[i] == m) return true;
  }
  return false;
}

void MaterialWorld::solveConstraints(btContactSolverInfo& info) {
  btDispatcher& dispatcher = *getDispatcher();
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const BulletObject* a = infoOf(m->getBody0());
    const BulletObject* b = infoOf(m->getBody1());
    if (!a || !b) continue;
    // A contact that has not happened yet must not bounce.
    bool predictive = isPredictive(m);
    for (int k = 0; k < m->getNumContacts(); ++k) {
      btManifoldPoint& p = m->getContactPoint(k);
      const ColliderSlot* sa = a->slotAt(p.m_index0);
      const ColliderSlot* sb = b->slotAt(p.m_index1);
      if (!sa || !sb) continue;
      p.m_combinedFriction = 0.5f * (sa->friction + sb->friction);
      p.m_combinedRestitution = predictive ? 0 : 0.5f * (sa->restitution + sb->restitution);
    }
  }
  btDiscreteDynamicsWorld::solveConstraints(info);
}

// Bullet's default pools hold 4096 contact manifolds and as many pair algorithms: about 4 MB
// made and written at every scene load, for a scene whose cars touch a few dozen things. Past
// the pools Bullet takes memory from the heap, so smaller pools change nothing but the start.
btDefaultCollisionConstructionInfo BulletWorld::poolSizes() {
  btDefaultCollisionConstructionInfo info;
  info.m_defaultMaxPersistentManifoldPoolSize = 256;
  info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
  return info;
}

BulletWorld::BulletWorld() {
  world_.getDispatchInfo().m_deterministicOverlappingPairs = true;
  // Static colliders keep their bounds; the backend updates those it moves itself.
  world_.setForceUpdateAllAabbs(false);
}

} // namespace rb::engine::bullet
