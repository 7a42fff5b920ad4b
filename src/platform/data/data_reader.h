#pragma once

#include "platform/data/data_value.h"
#include "platform/engine/math.h"

#include <string>
#include <vector>

namespace rb::engine {

// Reads typed fields of a data file and collects every fault with the field's path, so that a
// broken file is reported whole ("cars.json: cars[3].mass: expected a number from 100 to 10000").
class DataReader {
public:
  DataReader(const DataValue& value, std::string path, std::vector<std::string>& faults)
      : value_(&value), path_(std::move(path)), faults_(&faults) {}

  const std::string& path() const { return path_; }
  bool isObject() const { return value_->asObject() != nullptr; }
  bool has(std::string_view key) const { return value_->find(key) != nullptr; }

  float number(std::string_view key, float min, float max, std::optional<float> fallback = std::nullopt);
  int whole(std::string_view key, int min, int max, std::optional<int> fallback = std::nullopt);
  bool flag(std::string_view key, std::optional<bool> fallback = std::nullopt);
  std::string text(std::string_view key, std::optional<std::string> fallback = std::nullopt);
  Vec3 vec3(std::string_view key, std::optional<Vec3> fallback = std::nullopt);
  // The members of an array field, each as a reader; empty (with a fault) when it is missing.
  std::vector<DataReader> list(std::string_view key, std::size_t minCount = 0);
  DataReader object(std::string_view key);

  void fault(const std::string& what) { faults_->push_back(path_.empty() ? what : path_ + ": " + what); }

private:
  const DataValue* member(std::string_view key, bool required);
  std::string at(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }

  const DataValue* value_;
  std::string path_;
  std::vector<std::string>* faults_;
  static const DataValue kNull;
};

} // namespace rb::engine
