#include "platform/data/data_value.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace rb::engine {

const DataValue* DataValue::find(std::string_view key) const {
  const Object* o = asObject();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

namespace {

constexpr std::size_t kMaxDepth = 64;

// Builds the values as the parser reads them, with no tree of the library's own in between: the
// levels' files are read at every start.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
  std::optional<DataValue> root;
  std::string error;
  std::size_t errorByte = 0;

  bool null() override { return add(DataValue()); }
  bool boolean(bool b) override { return add(DataValue(b)); }
  bool number_integer(number_integer_t n) override { return add(DataValue(static_cast<double>(n))); }
  bool number_unsigned(number_unsigned_t n) override { return add(DataValue(static_cast<double>(n))); }
  bool number_float(number_float_t n, const string_t&) override { return add(DataValue(static_cast<double>(n))); }
  bool string(string_t& s) override { return add(DataValue(std::move(s))); }
  bool binary(binary_t&) override { return add(DataValue()); }
  bool start_object(std::size_t) override { return open(false); }
  bool key(string_t& k) override {
    open_.back().key = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(true); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& e) override {
    errorByte = position > 0 ? position - 1 : 0;
    // A number beyond the range of a double ("1e400") is the one fault that is not of the syntax.
    error = e.id == 406 ? "not valid JSON (a number too large)" : "not valid JSON";
    return false;
  }

private:
  struct Open {
    bool array = false;
    DataValue::Array items;
    DataValue::Object members;
    std::string key;
  };

  bool deeper() {
    if (open_.size() <= kMaxDepth) return false;
    error = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
    return true;
  }
  bool add(DataValue v) {
    if (deeper()) return false;
    if (open_.empty()) {
      root = std::move(v);
    } else if (open_.back().array) {
      open_.back().items.push_back(std::move(v));
    } else {
      // A key given twice keeps its last value.
      open_.back().members.insert_or_assign(std::move(open_.back().key), std::move(v));
    }
    return true;
  }
  bool open(bool array) {
    if (deeper()) return false;
    open_.push_back({array, {}, {}, {}});
    return true;
  }
  bool close() {
    Open done = std::move(open_.back());
    open_.pop_back();
    // Closing never goes deeper than opening did.
    if (done.array) return add(DataValue(std::move(done.items)));
    return add(DataValue(std::move(done.members)));
  }

  std::vector<Open> open_;
};

// The library names the byte; a person wants the line and column.
std::string lineAndColumn(std::string_view text, std::size_t byte) {
  const std::size_t end = std::min(byte, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

} // namespace

DataParseResult parseData(std::string_view text) {
  DataParseResult r;
  Builder b;
  nlohmann::json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true, false);
  if (!b.error.empty() && b.error.starts_with("nested")) {
    r.error = b.error;
    return r;
  }
  if (!b.error.empty()) {
    r.error = lineAndColumn(text, b.errorByte) + ": " + b.error;
    return r;
  }
  r.value = std::move(b.root);
  if (!r.value) r.error = lineAndColumn(text, text.size()) + ": not valid JSON";
  return r;
}

} // namespace rb::engine
