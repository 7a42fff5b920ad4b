/*
 * Starts a count when the number at the end of the Text grows, and works out which number to draw
 * while it runs. notice() compares the Text with seen_ and records from_ and startedAt_; shownText
 * only reads these and derives the figure from the elapsed time at each call.
 */
#include "platform/ui/text_counter.h"

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace rb::engine {

namespace {

struct Number {
  std::string prefix;
  std::int64_t value = 0;
};

// A text such as "+150" or "2000": anything, then only digits (up to 18 of them, so no overflow).
std::optional<Number> trailingNumber(const std::string& s) {
  std::size_t start = s.size();
  while (start > 0 && s[start - 1] >= '0' && s[start - 1] <= '9') --start;
  const std::size_t digits = s.size() - start;
  if (digits == 0 || digits > 18) return std::nullopt;
  Number n{s.substr(0, start), 0};
  for (std::size_t i = start; i < s.size(); ++i) n.value = n.value * 10 + (s[i] - '0');
  return n;
}

} // namespace

void TextCounter::onFirstFrame() {
  if (countFirstValue) {
    notice();
    return;
  }
  // Makes the present text the baseline and drops a count begun between activation and this frame.
  if (const Text* text = object().getComponent<Text>()) seen_ = text->text;
  seenAny_ = true;
  startedAt_ = -1;
}

void TextCounter::notice() {
  const Text* text = object().getComponent<Text>();
  if (!text || (seenAny_ && text->text == seen_)) return;
  // A count still running goes on from what it shows.
  const auto before = seenAny_ ? trailingNumber(shownFor(seen_)) : std::nullopt;
  const auto now = trailingNumber(text->text);
  const bool first = !seenAny_ || seen_.empty();
  // Reset only after `before` is taken, since shownFor needs the old start. A smaller number or
  // another prefix then shows at once.
  startedAt_ = -1;
  if (now && before && before->prefix == now->prefix && before->value < now->value) {
    from_ = before->value;
    startedAt_ = world().realTime();
  } else if (now && first && countFirstValue && now->value > 0) {
    from_ = 0;
    startedAt_ = world().realTime();
  }
  seen_ = text->text;
  seenAny_ = true;
}

std::string TextCounter::shownText(const Text& text) const { return text.text == seen_ ? shownFor(seen_) : text.text; }

std::string TextCounter::shownFor(const std::string& text) const {
  if (startedAt_ < 0 || seconds <= 0) return text;
  const double t = (world().realTime() - startedAt_) / seconds;
  if (t >= 1) return text;
  const auto target = trailingNumber(text);
  if (!target) return text;
  // Quick at first, slowing into the new value.
  const double share = 1 - (1 - t) * (1 - t);
  // From 100 to 200 with half the time gone, share is 0.75 and 175 is shown. A text raised to 300
  // at that moment counts on from 175.
  const auto shown = from_ + static_cast<std::int64_t>(std::floor(static_cast<double>(target->value - from_) * share));
  return target->prefix + std::to_string(std::min(shown, target->value));
}

} // namespace rb::engine
