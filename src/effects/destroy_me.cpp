/*
 * Asks the world to destroy the whole owning object, not just this component.
 */
#include "effects/destroy_me.h"

#include "platform/engine/world.h"

namespace rb {

void DestroyMe::ItsDestroyTime() { world().destroy(object()); }

} // namespace rb
