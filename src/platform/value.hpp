#pragma once
// The one dynamic type of the runtime: a number, a text, or no value at all.
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class Value {
 public:
  enum class Kind : std::uint8_t { Undefined, Number, Text };

  Value() = default;
  Value(double n) : kind_(Kind::Number), number_(n) {}
  Value(int n) : kind_(Kind::Number), number_(n) {}
  Value(long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(long long n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(unsigned n) : kind_(Kind::Number), number_(n) {}
  Value(bool b) : kind_(Kind::Number), number_(b ? 1.0 : 0.0) {}
  Value(const char* t) : kind_(Kind::Text), text_(t ? t : "") {}
  Value(std::string t) : kind_(Kind::Text), text_(std::move(t)) {}
  Value(std::string_view t) : kind_(Kind::Text), text_(t) {}

  // A number or no value carries no text: copies and moves leave the string alone then.
  Value(const Value& o) : kind_(o.kind_), number_(o.number_) {
    if (kind_ == Kind::Text) text_ = o.text_;
  }
  Value(Value&& o) noexcept : kind_(o.kind_), number_(o.number_) {
    if (kind_ == Kind::Text) text_.swap(o.text_);
  }
  Value& operator=(const Value& o) {
    if (this == &o) return *this;
    if (o.kind_ == Kind::Text)
      text_ = o.text_;
    else if (kind_ == Kind::Text)
      text_.clear();
    kind_ = o.kind_;
    number_ = o.number_;
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this == &o) return *this;
    if (o.kind_ == Kind::Text)
      text_ = std::move(o.text_);
    else if (kind_ == Kind::Text)
      text_.clear();
    kind_ = o.kind_;
    number_ = o.number_;
    return *this;
  }
  ~Value() = default;

  Kind kind() const { return kind_; }
  bool is_undefined() const { return kind_ == Kind::Undefined; }
  bool is_number() const { return kind_ == Kind::Number; }
  bool is_text() const { return kind_ == Kind::Text; }

  // The number, or 0 when this is not a number.
  double number() const { return kind_ == Kind::Number ? number_ : 0.0; }
  // The number truncated toward zero, for indexing. A cell can hold any double, and the
  // plain conversion of NaN or of a number beyond the range is undefined: NaN gives 0,
  // numbers beyond the range give the nearest end.
  long long integer() const {
    const double n = number();
    if (n != n) return 0;
    if (n >= 9223372036854775807.0) return LLONG_MAX;  // the double is 2^63
    if (n <= -9223372036854775807.0) return LLONG_MIN;
    return static_cast<long long>(n);
  }
  // The text, or "" when this is not a text.
  const std::string& text() const;

  // In-place assignment, keeping the text's storage for the next text.
  void set_number(double n) {
    if (kind_ == Kind::Text) text_.clear();
    kind_ = Kind::Number;
    number_ = n;
  }
  void set_text(std::string_view t) {
    kind_ = Kind::Text;
    number_ = 0.0;
    text_.assign(t);
  }

  // A number as text (number_to_text), a text as it is, no value as "undefined".
  std::string to_string() const;

  // Same kind and same content; a text never equals a number; no value equals only no value.
  friend bool operator==(const Value& a, const Value& b) {
    if (a.kind_ != b.kind_) return false;
    if (a.kind_ == Kind::Number) return a.number_ == b.number_;
    return a.kind_ == Kind::Undefined || a.text_ == b.text_;
  }
  friend bool operator!=(const Value& a, const Value& b) { return !(a == b); }
  // Orders numbers by value and texts by bytes; numbers sort before texts, no value before both.
  friend bool operator<(const Value& a, const Value& b);

 private:
  Kind kind_ = Kind::Undefined;
  double number_ = 0.0;
  std::string text_;
};

// The runtime's conversion of a number into text: whole numbers without a decimal
// point ("3", "-12"), everything else with two decimals ("1.50", "-0.25").
std::string number_to_text(double n);

// Reads a decimal number written as text (leading and trailing blanks allowed).
// Returns false when the text is not entirely a number.
bool text_to_number(std::string_view text, double& out);

}  // namespace platform
