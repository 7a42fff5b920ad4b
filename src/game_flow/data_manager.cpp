#include "game_flow/data_manager.h"

#include <string>

namespace rb {

void DataManager::AddCash(std::int32_t amount) {
  // Wraps like the stored 32-bit counter would rather than overflowing.
  CashAmount = static_cast<std::int32_t>(static_cast<std::uint32_t>(CashAmount) + static_cast<std::uint32_t>(amount));
  if (auto* t = CashText.get()) t->text = std::to_string(CashAmount);
}

} // namespace rb
