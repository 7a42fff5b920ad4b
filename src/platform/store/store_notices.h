#pragma once

#include <string_view>

namespace rb::engine {

// Hears what the player must be told about the store: a save that failed and will be tried again,
// progress that will not be kept, a save that went through again. Short lines, for the screen; the
// store's log has the details and the file's path.
class StoreNotices {
public:
  virtual ~StoreNotices() = default;
  virtual void storeNotice(std::string_view message) = 0;
};

} // namespace rb::engine
