/*
 * Maps a stored key to the range of values it may hold and reads integers through that range.
 * read() fetches the raw value, looks up the range with storedRange() and corrects what falls
 * outside; the named readers only build a key and hand it to read(). Nothing is written back, so a
 * bad value stays in the store and is corrected again at each read.
 */
#include "game_base/preferences.h"

#include "game_base/app_constants.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace rb {

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct KeyFamily {
  std::string_view prefix; // the key itself, or the text before its number
  bool numbered;           // followed by a number (level or car)
  StoredRange range;
};

constexpr std::array<KeyFamily, 6> kFamilies = {{
    {AppConstants::TOTAL_SCORE, false, {0, kMax}},
    {AppConstants::TOTAL_STARS, false, {0, kMax}},
    {AppConstants::LEVEL, false, {1, StoredValues::kLevelsDone}},
    {AppConstants::LEVEL_STARS, true, {0, 3}},
    {"IS_LOCKED_CAR", true, {0, 1, true}},
    {AppConstants::CAR_PAINT, true, {0, kMax}},
}};

// Rejects an empty text, a leading zero, trailing characters and a number too large for int: "10"
// passes, "07" and "3x" do not.
bool isNumber(std::string_view text) {
  if (text.empty() || text.front() == '0') return false;
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  return ec == std::errc() && end == text.data() + text.size();
}

// Adds in 64 bits, where two 32-bit values cannot overflow, and then clamps the sum to the 32-bit
// range.
std::int32_t addSaturating(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), kMax));
}

std::string describe(const StoredRange& r) {
  if (r.yesNo) return "0 or 1";
  if (r.high == kMax) return std::to_string(r.low) + " or more";
  return std::to_string(r.low) + " to " + std::to_string(r.high);
}

} // namespace

std::optional<StoredRange> storedRange(std::string_view key) {
  for (const KeyFamily& f : kFamilies) {
    if (!f.numbered) {
      // An unnumbered key must match whole, so LEVEL_STARS3 passes over LEVEL and reaches its own
      // family.
      if (key == f.prefix) return f.range;
    } else if (key.size() > f.prefix.size() && key.starts_with(f.prefix) && isNumber(key.substr(f.prefix.size()))) {
      return f.range;
    }
  }
  return std::nullopt;
}

std::int32_t StoredValues::read(std::string_view key) const {
  const std::int32_t stored = store_.getInt(key);
  const std::optional<StoredRange> range = storedRange(key);
  // A key without a range passes unchanged. An absent LEVEL reads 0 and is raised to 1 below,
  // while a stored LEVEL of 40 becomes 11.
  if (!range || (stored >= range->low && stored <= range->high)) return stored;
  // A yes/no key reads no for anything but 1; a number is taken at the nearer end of its range.
  const std::int32_t used = range->yesNo ? 0 : std::clamp(stored, range->low, range->high);
  // An absent key reads 0 by the store's own rule; only a value that is there is worth a word.
  if (log_ && warnings_ && store_.hasKey(key) && warnings_->firstFor(key)) {
    // firstFor() is asked last because asking it marks the key as told.
    log_->warning("stored " + std::string(key) + " is " + std::to_string(stored) + ", outside " + describe(*range) +
                  "; " + std::to_string(used) + " is used instead");
  }
  return used;
}

std::int32_t StoredValues::totalScore() const { return read(AppConstants::TOTAL_SCORE); }

std::int32_t StoredValues::unlockedLevel() const { return read(AppConstants::LEVEL); }

std::int32_t StoredValues::levelStars(int level) const { return read(AppConstants::levelStarsKey(level)); }

// Despite the key's name, a stored 1 means owned.
bool StoredValues::carOwned(int carNumber) const { return read(AppConstants::carKey(carNumber)) == 1; }

std::int32_t StoredValues::carPaint(int carNumber) const { return read(AppConstants::carPaintKey(carNumber)); }

std::int32_t StoredValues::starTotal() const {
  std::int32_t total = 0;
  // Each level adds 0 to 3, so the total is at most 30.
  for (int level = 1; level <= 10; ++level) total = addSaturating(total, levelStars(level));
  return total;
}

} // namespace rb
