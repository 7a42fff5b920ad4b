#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rb::engine {

// A parsed data file (JSON): a plain value tree, so that the game never sees the parser.
class DataValue {
public:
  using Array = std::vector<DataValue>;
  using Object = std::map<std::string, DataValue, std::less<>>;

  DataValue() = default;
  DataValue(std::nullptr_t) {}
  DataValue(bool b) : v_(b) {}
  DataValue(double d) : v_(d) {}
  DataValue(std::string s) : v_(std::move(s)) {}
  DataValue(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
  DataValue(Object o) : v_(std::make_shared<Object>(std::move(o))) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
  const bool* asBool() const { return std::get_if<bool>(&v_); }
  const double* asNumber() const { return std::get_if<double>(&v_); }
  const std::string* asString() const { return std::get_if<std::string>(&v_); }
  const Array* asArray() const {
    auto* p = std::get_if<std::shared_ptr<Array>>(&v_);
    return p ? p->get() : nullptr;
  }
  const Object* asObject() const {
    auto* p = std::get_if<std::shared_ptr<Object>>(&v_);
    return p ? p->get() : nullptr;
  }
  // A member of an object; null when this is no object or has no such member.
  const DataValue* find(std::string_view key) const;

private:
  std::variant<std::monostate, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> v_;
};

struct DataParseResult {
  std::optional<DataValue> value;
  std::string error; // "line L, column C: what" when value is empty
};

DataParseResult parseData(std::string_view text);

} // namespace rb::engine
