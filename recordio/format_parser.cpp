/*
 * Turns a format string into a tree of FormatNode records held in one vector, with the root at
 * index 0 and each node linked to its parent, first child and next sibling by index. A Parser
 * reads left to right with one cursor and skips blanks and tabs between tokens. An open
 * parenthesis makes a new group the open one, and a right parenthesis closes it, so nodes are
 * appended in source order. Each node records the offset of its last character for error carets,
 * and each group learns whether anything below it hands out nodes. On the first error it stores a
 * message and an offset and stops, and the vector may then hold a partial tree.
 */
#include "recordio/format_parser.h"

#include <limits>

#include "recordio/decimal_digit.h"

namespace recordio {
namespace {

// Returned by peek past the string's end; no byte can equal it because bytes are read as unsigned
// char.
constexpr int kEnd = -1;

// ASCII-only upper casing, so descriptor letters may be given in either case.
int upper(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// Separates a missing number from one that overflowed, which has already recorded its error.
enum class Number { absent, present, failed };

class Parser {
 public:
  Parser(std::string_view format, ParsedFormat& parsed, FormatError& error)
      : s_(format), parsed_(parsed), error_(error) {}

  bool run() {
    parsed_.nodes.clear();
    parsed_.restart_group = kNoNode;
    // Since peek skips blanks first, "  (I5)" is accepted.
    if (peek() != '(') return fail(kMissingLeftParenthesis, here());
    take();
    // The root stays the open group until its own right parenthesis sets current_ to kNoNode;
    // nothing after that is read.
    parsed_.nodes.push_back(FormatNode{});  // the root, repeat 1
    current_ = 0;
    for (;;) {
      const int c = peek();
      // A string that ends with groups still open, such as "(I5", fails at one past its end.
      if (c == kEnd) return fail(kUnexpectedEnd, here());
      // Commas only separate, so "(,I5,,)" parses like "(I5)".
      if (c == ',') {
        take();
      } else if (c == ')') {
        take();
        close_group();
        if (current_ == kNoNode) return true;
      } else if (!parse_item()) {
        return false;
      }
    }
  }

 private:
  // The next character that is not a blank or a tab, not yet taken.
  int peek() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    return pos_ < s_.size() ? static_cast<unsigned char>(s_[pos_]) : kEnd;
  }
  std::size_t here() const { return pos_; }  // valid right after peek()
  void take() { last_ = pos_++; }

  bool fail(std::string_view message, std::size_t position) {
    error_ = FormatError{message, position};
    return false;
  }
  // The token at hand cannot be accepted; running out of string says so.
  bool fail_here(std::string_view message) {
    return fail(peek() == kEnd ? kUnexpectedEnd : message, here());
  }

  // A run of digits, blanks between them ignored.
  Number read_number(std::int32_t& value) {
    // Because peek skips blanks, "1 2" reads as 12. A value above 2^31-1, such as 2147483648,
    // fails at the digit that passed the limit.
    if (!is_decimal_digit(peek())) return Number::absent;
    std::int64_t v = 0;
    while (is_decimal_digit(peek())) {
      take();
      v = v * 10 + (s_[last_] - '0');
      if (v > std::numeric_limits<std::int32_t>::max()) {
        fail(kUnexpectedElement, last_);
        return Number::failed;
      }
    }
    value = static_cast<std::int32_t>(v);
    return Number::present;
  }

  std::int32_t add_node(FormatNode node) {
    const auto index = static_cast<std::int32_t>(parsed_.nodes.size());
    node.parent = current_;
    // Links the new node after the open group's last child, or as its first child when it has none
    // yet.
    if (previous_ == kNoNode) {
      parsed_.nodes[current_].first_child = index;
    } else {
      parsed_.nodes[previous_].next_sibling = index;
    }
    parsed_.nodes.push_back(node);
    previous_ = index;
    return index;
  }

  bool add_plain(FormatKind kind, std::int32_t repeat, std::int32_t width = -1,
                 std::int32_t digits = -1, std::int32_t exponent_digits = -1) {
    FormatNode node;
    node.kind = kind;
    node.repeat = repeat;
    node.width = width;
    node.digits = digits;
    node.exponent_digits = exponent_digits;
    node.source_position = last_;
    add_node(node);
    // Any non-group child marks its group; close_group carries the mark upward one level at a
    // time.
    parsed_.nodes[current_].hands_out_nodes = true;
    return true;
  }

  void open_group(std::int32_t repeat) {
    FormatNode node;
    node.repeat = repeat;
    current_ = add_node(node);
    previous_ = kNoNode;
  }

  void close_group() {
    FormatNode& group = parsed_.nodes[current_];
    // last_ is the right parenthesis just taken; for the root, the exhausted-descriptor caret
    // points there.
    group.source_position = last_;
    const std::int32_t parent = group.parent;
    if (parent != kNoNode && group.hands_out_nodes) {
      parsed_.nodes[parent].hands_out_nodes = true;
    }
    // Each group closed directly in the root overwrites this, so the restart point ends as the
    // last such group.
    if (parent == 0) parsed_.restart_group = current_;
    // The closed group becomes the previous child, so the parent's next item links after it.
    previous_ = current_;
    current_ = parent;
  }

  bool parse_item() {
    std::int32_t repeat = 1;
    const Number count = read_number(repeat);
    if (count == Number::failed) return false;
    const bool counted = count == Number::present;
    const int c = upper(peek());
    // With a number in front, X takes it as its distance (0X moves nothing).
    if (counted && c == 'X') {
      take();
      return add_plain(FormatKind::x, 1, repeat);
    }
    if (counted && repeat == 0) return fail_here(kUnexpectedElement);
    switch (c) {
      case '(':
        take();
        open_group(repeat);
        return true;
      case '\'':
      case '"':
        if (counted) return fail_here(kUnexpectedElement);
        return parse_literal();
      case 'A': {
        take();
        std::int32_t width = -1;
        // Without a width, A stores -1, and the writer then uses the item's own text length.
        return read_number(width) != Number::failed &&
               add_plain(FormatKind::a, repeat, width);
      }
      case 'I':
        take();
        return parse_integer_descriptor(repeat);
      case 'F':
      case 'E':
        take();
        return parse_real_descriptor(c == 'F' ? FormatKind::f : FormatKind::e, repeat);
      case 'X':
        take();
        return add_plain(FormatKind::x, 1, 1);
      case '/':
        take();
        return add_plain(FormatKind::slash, repeat);
      case '$':
      case '\\':
        if (counted) return fail_here(kUnexpectedElement);
        take();
        return add_plain(FormatKind::dollar, 1);
      default:
        return fail_here(kUnexpectedElement);
    }
  }

  // Inside the quotes every byte counts; a doubled quote stands for one.
  bool parse_literal() {
    // pos_ is on the quote because peek just stopped there. From here the cursor moves directly,
    // so blanks inside the quotes are kept.
    const char quote = s_[pos_];
    take();
    const std::size_t start = pos_;
    std::int32_t length = 0;
    for (;;) {
      if (pos_ >= s_.size()) return fail(kUnterminatedText, s_.size());
      if (s_[pos_] == quote) {
        if (pos_ + 1 < s_.size() && s_[pos_ + 1] == quote) {
          pos_ += 2;
          // length counts characters written, so 'it''s' gives 4 from five bytes between the outer
          // quotes.
          ++length;
          continue;
        }
        take();  // the closing quote
        break;
      }
      ++pos_;
      ++length;
    }
    FormatNode node;
    node.kind = FormatKind::literal;
    node.width = length;
    // The offset just after the opening quote; the writer reads the quote back from text - 1.
    node.text = start;
    node.source_position = last_;
    add_node(node);
    parsed_.nodes[current_].hands_out_nodes = true;
    return true;
  }

  bool read_width(std::int32_t& width) {
    const Number n = read_number(width);
    if (n == Number::absent) return fail_here(kWidthRequired);
    return n == Number::present;
  }

  bool parse_integer_descriptor(std::int32_t repeat) {
    std::int32_t width = 0;
    std::int32_t minimum = -1;
    if (!read_width(width)) return false;
    if (peek() == '.') {
      take();
      if (!read_width(minimum)) return false;
      // I3.5 fails at the last digit of 5, while I0.m accepts any m.
      if (width != 0 && minimum > width) {
        return fail(kMinimumDigitsTooMany, last_);
      }
    }
    return add_plain(FormatKind::i, repeat, width, minimum);
  }

  bool parse_real_descriptor(FormatKind kind, std::int32_t repeat) {
    std::int32_t width = 0;
    std::int32_t digits = 0;
    std::int32_t exponent_digits = -1;
    if (!read_width(width)) return false;
    if (peek() != '.') return fail_here(kPeriodRequired);
    take();
    if (!read_width(digits)) return false;
    // Only E takes an exponent width: E12.4E3 stores 3, and without it exponent_digits stays -1.
    if (kind == FormatKind::e && upper(peek()) == 'E') {
      take();
      const Number n = read_number(exponent_digits);
      if (n == Number::failed) return false;
      if (n == Number::absent) return fail_here(kExponentWidthRequired);
      if (exponent_digits == 0) return fail(kExponentWidthRequired, last_);
    }
    return add_plain(kind, repeat, width, digits, exponent_digits);
  }

  std::string_view s_;
  ParsedFormat& parsed_;
  FormatError& error_;
  std::size_t pos_ = 0;
  std::size_t last_ = 0;             // offset of the last character taken
  std::int32_t current_ = kNoNode;   // the open group
  std::int32_t previous_ = kNoNode;  // its last child so far
};

}  // namespace

bool parse_format(std::string_view format, ParsedFormat& parsed, FormatError& error) {
  // A fresh Parser on each call, so no position or open group carries over between calls.
  return Parser(format, parsed, error).run();
}

}  // namespace recordio
