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

} // namespace

DataParseResult parseData(std::string_view text) {
  DataParseResult r;
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text.begin(), text.end(), nullptr, true, false);
  } catch (const nlohmann::json::parse_error& e) {
    // The library names the byte; a person wants the line and column.
    std::size_t end = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < end; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    r.error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": not valid JSON";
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
