#include "platform/data/data_value.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace rb::engine {

const DataValue* DataValue::find(std::string_view key) const {
  const Object* o = asObject();
  if (!o) return nullptr;
  auto it = o->find(key);
  return it == o->end() ? nullptr : &it->second;
}

namespace {

constexpr int kMaxDepth = 64;

struct Converter {
  std::string error;

  DataValue convert(const nlohmann::json& j, int depth) {
    if (depth > kMaxDepth) {
      error = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
      return {};
    }
    switch (j.type()) {
    case nlohmann::json::value_t::null: return {};
    case nlohmann::json::value_t::boolean: return DataValue(j.get<bool>());
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float: return DataValue(j.get<double>());
    case nlohmann::json::value_t::string: return DataValue(j.get<std::string>());
    case nlohmann::json::value_t::array: {
      DataValue::Array a;
      a.reserve(j.size());
      for (const auto& e : j) a.push_back(convert(e, depth + 1));
      return DataValue(std::move(a));
    }
    case nlohmann::json::value_t::object: {
      DataValue::Object o;
      for (auto it = j.begin(); it != j.end(); ++it) o.emplace(it.key(), convert(it.value(), depth + 1));
      return DataValue(std::move(o));
    }
    default: return {};
    }
  }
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

// Where the parser stops, found by parsing again without building anything.
std::size_t failingByte(std::string_view text) {
  struct Locator : nlohmann::json_sax<nlohmann::json> {
    std::size_t byte = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception&) override {
      byte = position > 0 ? position - 1 : 0;
      return false;
    }
  } locator;
  nlohmann::json::sax_parse(text.begin(), text.end(), &locator, nlohmann::json::input_format_t::json, true, false);
  return locator.byte;
}

} // namespace

DataParseResult parseData(std::string_view text) {
  DataParseResult r;
  nlohmann::json j;
  std::size_t end = 0;
  try {
    j = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
  } catch (const nlohmann::json::parse_error& e) {
    end = e.byte > 0 ? e.byte - 1 : 0;
    r.error = "not valid JSON";
  } catch (const nlohmann::json::exception&) {
    // A number beyond the range of a double ("1e400") is reported without a position.
    end = failingByte(text);
    r.error = "not valid JSON (a number too large)";
  }
  if (!r.error.empty()) {
    r.error = lineAndColumn(text, end) + ": " + r.error;
    return r;
  }
  Converter c;
  DataValue v = c.convert(j, 0);
  if (!c.error.empty()) {
    r.error = c.error;
    return r;
  }
  r.value = std::move(v);
  return r;
}

} // namespace rb::engine
