/*
 * Turns the members of a parsed object into checked, typed values. The typed reads look their key
 * up through member(), test kind and range, and on trouble add a line to the shared fault list and
 * hand back the fallback or a plain default, so reading goes on and one pass can gather many
 * faults. A returned value does not tell a fault from a good read; the list does.
 */
#include "platform/data/data_reader.h"

#include <cmath>
#include <sstream>

namespace rb::engine {

// object() points the reader of a missing member here, as a reader dereferences its pointer
// without a check.
const DataValue DataReader::kNull;

namespace {
std::string range(double min, double max) {
  std::ostringstream o;
  o << "from " << min << " to " << max;
  return o.str();
}
} // namespace

// An absent optional member gives null with no fault, and so does an optional read on a value that
// is no object.
const DataValue* DataReader::member(std::string_view key, bool required) {
  if (!value_->asObject()) {
    if (required) faults_->push_back((path_.empty() ? std::string("the file") : path_) + ": expected an object");
    return nullptr;
  }
  const DataValue* v = value_->find(key);
  if (!v && required) faults_->push_back(at(key) + ": missing");
  return v;
}

float DataReader::number(std::string_view key, float min, float max, std::optional<float> fallback) {
  const DataValue* v = member(key, !fallback);
  if (!v) return fallback.value_or(min);
  const double* d = v->asNumber();
  if (!d || !std::isfinite(*d) || *d < min || *d > max) {
    faults_->push_back(at(key) + ": expected a number " + range(min, max));
    return fallback.value_or(min);
  }
  return static_cast<float>(*d);
}

int DataReader::whole(std::string_view key, int min, int max, std::optional<int> fallback) {
  const DataValue* v = member(key, !fallback);
  if (!v) return fallback.value_or(min);
  const double* d = v->asNumber();
  // Infinity passes the floor test but fails the range, so the cast below gets a value an int can
  // hold.
  if (!d || *d != std::floor(*d) || *d < min || *d > max) {
    faults_->push_back(at(key) + ": expected a whole number " + range(min, max));
    return fallback.value_or(min);
  }
  return static_cast<int>(*d);
}

bool DataReader::flag(std::string_view key, std::optional<bool> fallback) {
  const DataValue* v = member(key, !fallback);
  if (!v) return fallback.value_or(false);
  if (const bool* b = v->asBool()) return *b;
  faults_->push_back(at(key) + ": expected true or false");
  return fallback.value_or(false);
}

std::string DataReader::text(std::string_view key, std::optional<std::string> fallback) {
  const DataValue* v = member(key, !fallback);
  if (!v) return fallback.value_or("");
  if (const std::string* s = v->asString()) return *s;
  faults_->push_back(at(key) + ": expected a text");
  return fallback.value_or("");
}

Vec3 DataReader::vec3(std::string_view key, std::optional<Vec3> fallback) {
  const DataValue* v = member(key, !fallback);
  if (!v) return fallback.value_or(Vec3{});
  const DataValue::Array* a = v->asArray();
  if (a && a->size() == 3) {
    float out[3];
    bool ok = true;
    for (std::size_t i = 0; i < 3; ++i) {
      const double* d = (*a)[i].asNumber();
      // Once false, ok stays false and d is not dereferenced: in [1, "a", 3] the second entry has
      // a null d, and the third becomes 0 as well.
      ok = ok && d && std::isfinite(*d) && std::abs(*d) < 1e6;
      out[i] = ok ? static_cast<float>(*d) : 0.0f;
    }
    if (ok) return {out[0], out[1], out[2]};
  }
  faults_->push_back(at(key) + ": expected three numbers [x, y, z]");
  return fallback.value_or(Vec3{});
}

std::vector<DataReader> DataReader::list(std::string_view key, std::size_t minCount) {
  std::vector<DataReader> out;
  const DataValue* v = member(key, true);
  if (!v) return out;
  const DataValue::Array* a = v->asArray();
  if (!a || a->size() < minCount) {
    faults_->push_back(at(key) + ": expected a list of at least " + std::to_string(minCount) + " entries");
    return out;
  }
  for (std::size_t i = 0; i < a->size(); ++i) {
    // Each reader points into the array and shares this fault list, so both must outlive it.
    out.emplace_back((*a)[i], at(key) + "[" + std::to_string(i) + "]", *faults_);
  }
  return out;
}

DataReader DataReader::object(std::string_view key) {
  const DataValue* v = member(key, true);
  if (v && !v->asObject()) faults_->push_back(at(key) + ": expected an object");
  // After a missing member, required reads on this reader add "expected an object" under its path,
  // while optional ones give their fallbacks in silence.
  return DataReader(v ? *v : kNull, at(key), *faults_);
}

} // namespace rb::engine
