#pragma once

#include <string>
#include <variant>

namespace rb::harness {

// A value of the observed game state, or one written in an expectation.
using StateValue = std::variant<double, bool, std::string>;

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

std::string toString(CompareOp op);
// Whole numbers without a fraction; others to ten significant digits.
std::string formatValue(const StateValue& v);
// Numbers within 1e-6 of each other are equal; a value of one type never equals one of another.
bool compareValues(const StateValue& actual, CompareOp op, const StateValue& expected);

} // namespace rb::harness
