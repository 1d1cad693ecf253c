/*
 * Turns numbers into text and back and orders Values, with the rounding in number_to_text meaning
 * that a number sent through text may come back changed, as 2.346 does through "2.35".
 */
#include "platform/value.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace platform {

// Returns a reference, so the non-text case needs an object that outlives the call.
const std::string& Value::text() const {
  static const std::string empty;
  return kind_ == Kind::Text ? text_ : empty;
}

std::string Value::to_string() const {
  switch (kind_) {
    case Kind::Number:
      return number_to_text(number_);
    case Kind::Text:
      return text_;
    case Kind::Undefined:
      break;
  }
  return "undefined";
}

bool operator<(const Value& a, const Value& b) {
  // Relies on the declaration order of Kind: Undefined, Number, Text.
  if (a.kind_ != b.kind_) return a.kind_ < b.kind_;
  if (a.kind_ == Value::Kind::Number) return a.number_ < b.number_;
  if (a.kind_ == Value::Kind::Text) return a.text_ < b.text_;
  return false;
}

std::string number_to_text(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "inf" : "-inf";
  char buf[64];
  if (n == std::floor(n) && std::fabs(n) < 1e15) {
    std::snprintf(buf, sizeof buf, "%.0f", n);
  } else {
    std::snprintf(buf, sizeof buf, "%.2f", n);
  }
  std::string s = buf;
  // Small negatives round to a signed zero: -0.001 prints as "-0.00" and becomes "0.00".
  if (s == "-0" || s == "-0.00") s = s.substr(1);
  return s;
}

bool text_to_number(std::string_view text, double& out) {
  auto is_blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return false;
  // from_chars takes a leading minus but no plus.
  if (text.front() == '+') text.remove_prefix(1);
  double v = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Stopping early, as "12px" does after the 2, counts as failure and leaves out untouched.
  if (ec != std::errc() || ptr != text.data() + text.size()) return false;
  out = v;
  return true;
}

}  // namespace platform
