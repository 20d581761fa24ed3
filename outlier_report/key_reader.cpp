#include "outlier_report/key_reader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "analysis/key_layout.h"

namespace outlier_report {
namespace {

// A number as convert writes it: an optional minus sign and digits.
bool whole_number(std::string_view text, std::int64_t& value) {
  // A minus sign is allowed only in front, and "-" alone leaves no digits and is refused.
  const std::string_view digits =
      !text.empty() && text.front() == '-' ? text.substr(1) : text;
  // At most 11 characters, sign included, keeps any accepted value far inside std::int64_t, so the
  // from_chars call below succeeds and its result needs no check.
  if (digits.empty() || text.size() > 11 ||
      !std::all_of(digits.begin(), digits.end(),
                   [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return true;
}

// One line of a key (`number` counts from 1, the header); false with `error`.
bool take_line(std::string_view line, std::uint64_t number, const KeyRowTaker& take,
               std::vector<std::string_view>& fields, std::string& error) {
  // Drops the carriage return of a CRLF line so that the header and the last field compare as they
  // would in an LF file.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  if (number == 1) {
    if (line != key_layout::kHeader)
      return fail(
          "expected the header fam, id, orig_fam, orig_id, file, line (tab-separated)");
    return true;
  }
  fields.clear();
  // Each separator ends a field and the rest after the last one is the final field: n separators
  // give n+1 fields, and a trailing separator gives an empty last field.
  for (;;) {
    const auto tab = line.find(key_layout::kSeparator);
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  if (fields.size() != key_layout::kNames.size())
    return fail("expected 6 tab-separated fields, found " +
                std::to_string(fields.size()));
  // The row's views point into `line`, so they stay valid only while `take` runs.
  KeyRow row;
  row.line_number = number;
  row.fam = fields[key_layout::kFam];
  row.id = fields[key_layout::kId];
  row.orig_fam = fields[key_layout::kOrigFam];
  row.orig_id = fields[key_layout::kOrigId];
  row.file = fields[key_layout::kFile];
  if (!whole_number(row.fam, row.fam_number) || !whole_number(row.id, row.id_number))
    return fail("fam and id must be whole numbers");
  if (!whole_number(fields[key_layout::kLine], row.line))
    return fail("line must be a whole number");
  const std::string why = take(row);
  // A non-empty reason from the taker becomes a failure with this line's number in front.
  return why.empty() || fail(why);
}

}  // namespace

bool read_key_text(std::string_view text, const KeyRowTaker& take, std::string& error) {
  std::vector<std::string_view> fields;
  std::uint64_t number = 0;
  while (!text.empty()) {
    ++number;
    // With no line feed left, npos becomes the text's size, so an unterminated last line is taken
    // whole and the prefix removal below stops at the end.
    const auto end = std::min(text.find('\n'), text.size());
    const auto line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // For text ending in "\n\n", the empty last line is skipped; an empty line anywhere else goes
    // to take_line.
    if (number > 1 && line.empty() && text.empty()) break;
    if (!take_line(line, number, take, fields, error)) return false;
  }
  // `number` stays 0 only for empty text, because a non-empty text yields at least one line.
  if (number == 0) return error = "is empty", false;
  return true;
}

bool read_key_file(const std::string& path, const KeyRowTaker& take, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  // The fopen is used to get the system's reason in errno when the file cannot be opened.
  if (!file) return error = path + ": " + std::strerror(errno), false;
  std::fclose(file);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string_view> fields;
  std::string line, next;
  std::uint64_t number = 0;
  // Lines are read one ahead so the loop knows whether the current line is the file's last.
  bool has_line = static_cast<bool>(std::getline(in, line));
  // A first read that fails without reaching end of file is reported as a directory.
  if (in.bad() || (!has_line && !in.eof()))
    return error = path + ": " + std::strerror(EISDIR), false;
  while (has_line) {
    ++number;
    const bool has_next = static_cast<bool>(std::getline(in, next));
    // A last empty line is the file's final line feed.
    if (!(number > 1 && line.empty() && !has_next) &&
        !take_line(line, number, take, fields, error))
      return error = path + ": " + error, false;
    line.swap(next);
    has_line = has_next;
  }
  if (number == 0) return error = path + ": is empty", false;
  return true;
}

}  // namespace outlier_report
