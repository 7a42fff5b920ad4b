#pragma once

#include "platform/store/key_value_store.h"

#include <string_view>

namespace rb {

// Yes/no values in the store: yes is 1, no is 0, and only exactly 1 reads as yes.
namespace YesNo {
inline void set(engine::KeyValueStore& store, std::string_view key, bool yes) { store.setInt(key, yes ? 1 : 0); }
inline bool get(const engine::KeyValueStore& store, std::string_view key) { return store.getInt(key) == 1; }
} // namespace YesNo

// Sum of the stored stars of levels 1 to 10, whatever the number of levels in the scene.
int starTotal(const engine::KeyValueStore& store);

} // namespace rb
