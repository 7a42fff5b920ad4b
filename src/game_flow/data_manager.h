#pragma once

#include "game_base/singleton.h"
#include "platform/ui/graphic.h"

#include <cstdint>

namespace rb {

// A cash counter for the run, shown on a text control; nothing of it is stored.
class DataManager : public Singleton<DataManager> {
public:
  engine::Ref<engine::Text> CashText;

  void AddCash(std::int32_t amount);

private:
  std::int32_t CashAmount = 0;
};

} // namespace rb
