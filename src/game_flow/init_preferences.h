#pragma once

#include "platform/engine/component.h"

namespace rb {

// Writes the first-run defaults of the stored progress, once per installation.
class InitPreferences : public engine::Component {
protected:
  void onFirstFrame() override;
};

} // namespace rb
