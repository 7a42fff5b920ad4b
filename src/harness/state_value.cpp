/*
 * Gives state values and comparison operators their written form and decides whether an
 * expectation holds.
 */
#include "harness/state_value.h"

#include <cmath>
#include <sstream>

namespace rb::harness {

std::string toString(CompareOp op) {
  switch (op) {
  case CompareOp::Eq: return "==";
  case CompareOp::Ne: return "!=";
  case CompareOp::Lt: return "<";
  case CompareOp::Le: return "<=";
  case CompareOp::Gt: return ">";
  case CompareOp::Ge: return ">=";
  }
  return "?";
}

std::string formatValue(const StateValue& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  double d = std::get<double>(v);
  // The bound keeps the cast within the range of long long and spares whole numbers the exponent
  // form: 1234567890123 prints in full, and 2.5 goes to the stream below.
  if (d == std::floor(d) && std::abs(d) < 1e15) return std::to_string(static_cast<long long>(d));
  std::ostringstream o;
  o.precision(10);
  o << d;
  return o.str();
}

bool compareValues(const StateValue& actual, CompareOp op, const StateValue& expected) {
  if (actual.index() != expected.index()) return false;
  if (auto* a = std::get_if<double>(&actual)) {
    double e = std::get<double>(expected);
    // The margin is applied so that exactly one of <, == and > holds for finite numbers: 3 and
    // 3.0000005 are equal, and neither is less.
    constexpr double eps = 1e-6;
    switch (op) {
    case CompareOp::Eq: return std::abs(*a - e) <= eps;
    case CompareOp::Ne: return std::abs(*a - e) > eps;
    case CompareOp::Lt: return *a < e - eps;
    case CompareOp::Le: return *a <= e + eps;
    case CompareOp::Gt: return *a > e + eps;
    case CompareOp::Ge: return *a >= e - eps;
    }
    return false;
  }
  bool same = actual == expected;
  if (op == CompareOp::Eq) return same;
  if (op == CompareOp::Ne) return !same;
  // Texts and booleans have no order here.
  return false;
}

} // namespace rb::harness
