/*
 * Assigning through the static references overwrites the stunt detection's own values, including
 * its whole stunt list.
 */
#include "driving/stunt_manager.h"

namespace rb {

void StuntManager::onFirstFrame() {
  driftScoreRateStatic = driftScoreRate;
  driftConnectDelayStatic = driftConnectDelay;
  driftBoostAddStatic = driftBoostAdd;
  jumpScoreRateStatic = jumpScoreRate;
  jumpBoostAddStatic = jumpBoostAdd;
  stuntsStatic = stunts;
}

} // namespace rb
