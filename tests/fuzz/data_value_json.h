/*
 * Turns a DataValue tree into compact JSON text and compares two such trees. toJson starts an
 * empty string, and appendJson walks the tree depth first, adding to that one string; string
 * values and object keys both go through appendJsonString. sameValue walks two trees in step and
 * stops at the first difference, so a caller can write a tree, parse the text and compare the
 * outcome with the tree it began with.
 */
#pragma once

// Writes a parsed data tree back as JSON text, so that a fuzz target can check that whatever the
// reader accepted survives being written and read again unchanged.
#include "platform/data/data_value.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <system_error>

namespace rb::fuzz {

inline void appendJsonString(std::string& out, const std::string& s) {
  out += '"';
  for (const char ch : s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass the test for
    // control characters below.
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += ch;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += ch; // the reader has already refused text that is not UTF-8
    }
  }
  out += '"';
}

inline void appendJson(std::string& out, const engine::DataValue& v) {
  // The test is on the pointer, not the bool, so a stored false still enters this branch.
  if (const bool* b = v.asBool()) {
    out += *b ? "true" : "false";
  } else if (const double* d = v.asNumber()) {
    char buf[32];
    // The shortest text that reads back as the same double.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, *d);
    out.append(buf, ec == std::errc() ? end : buf);
  } else if (const std::string* s = v.asString()) {
    appendJsonString(out, *s);
  } else if (const auto* a = v.asArray()) {
    out += '[';
    for (std::size_t i = 0; i < a->size(); ++i) {
      if (i > 0) out += ',';
      appendJson(out, (*a)[i]);
    }
    out += ']';
  } else if (const auto* o = v.asObject()) {
    out += '{';
    bool first = true;
    for (const auto& [key, member] : *o) {
      if (!first) out += ',';
      first = false;
      appendJsonString(out, key);
      out += ':';
      appendJson(out, member);
    }
    out += '}';
  } else {
    out += "null";
  }
}

inline std::string toJson(const engine::DataValue& v) {
  std::string out;
  appendJson(out, v);
  return out;
}

inline bool sameValue(const engine::DataValue& a, const engine::DataValue& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.asBool() || b.asBool()) return a.asBool() && b.asBool() && *a.asBool() == *b.asBool();
  if (a.asNumber() || b.asNumber()) return a.asNumber() && b.asNumber() && *a.asNumber() == *b.asNumber();
  if (a.asString() || b.asString()) return a.asString() && b.asString() && *a.asString() == *b.asString();
  if (a.asArray() || b.asArray()) {
    const auto* x = a.asArray();
    const auto* y = b.asArray();
    if (!x || !y || x->size() != y->size()) return false;
    for (std::size_t i = 0; i < x->size(); ++i) {
      if (!sameValue((*x)[i], (*y)[i])) return false;
    }
    return true;
  }
  const auto* x = a.asObject();
  const auto* y = b.asObject();
  if (!x || !y || x->size() != y->size()) return false;
  // Sizes are equal here, so j cannot run out before i. Members are paired by position, not looked
  // up by key.
  for (auto i = x->begin(), j = y->begin(); i != x->end(); ++i, ++j) {
    if (i->first != j->first || !sameValue(i->second, j->second)) return false;
  }
  return true;
}

} // namespace rb::fuzz
