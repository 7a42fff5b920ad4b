/*
 * Builds the progress a first run leaves; fields not set here stay zero or false.
 */
#include "observation.h"

namespace rb::soak {

StoredProgress StoredProgress::firstRunDefaults() {
  StoredProgress p;
  p.firstRunDone = true;
  p.level = 1;
  p.owned[0] = true;
  p.owned[4] = true;
  return p;
}

} // namespace rb::soak
