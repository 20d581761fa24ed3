#include "plot/id_key.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace plot {
namespace {

constexpr std::string_view kHeader = "fam\tid\torig_fam\torig_id\tfile\tline";

std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto tab = line.find('\t');
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

// A family or individual number as the .ped file holds it: an optional
// minus sign and digits.
bool is_number(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  return !text.empty() && text.size() <= 11 &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

const OriginalIds* IdKey::find(std::string_view fam, std::string_view id) const {
  const auto found = by_number.find({std::string(fam), std::string(id)});
  return found == by_number.end() ? nullptr : &found->second;
}

namespace {

// One line of a key (`number` counts from 1, the header); false with `error`.
bool take_key_line(std::string_view line, std::size_t number, const KeyFilter* wanted,
                   IdKey& key, std::string& error) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  if (number == 1) {
    if (line != kHeader)
      return fail(
          "expected the header fam, id, orig_fam, orig_id, file, line (tab-separated)");
    return true;
  }
  const auto fields = fields_of(line);
  if (fields.size() != 6)
    return fail("expected 6 tab-separated fields, found " +
                std::to_string(fields.size()));
  if (!is_number(fields[0]) || !is_number(fields[1]))
    return fail("fam and id must be whole numbers");
  std::pair<std::string, std::string> number_pair{fields[0], fields[1]};
  if (wanted && !wanted->count(number_pair)) return true;
  const auto [at, added] = key.by_number.try_emplace(
      std::move(number_pair),
      OriginalIds{std::string(fields[2]), std::string(fields[3])});
  if (!added)
    return fail("fam " + std::string(fields[0]) + ", id " + std::string(fields[1]) +
                " is listed twice");
  return true;
}

}  // namespace

bool read_id_key(std::string_view text, IdKey& key, std::string& error,
                 const KeyFilter* wanted) {
  key = IdKey{};
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = std::min(text.find('\n'), text.size());
    const auto line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (number > 1 && line.empty() && text.empty()) break;
    if (!take_key_line(line, number, wanted, key, error)) return false;
  }
  if (number == 0) return error = "is empty", false;
  return true;
}

bool read_id_key_file(const std::string& path, IdKey& key, std::string& error,
                      const KeyFilter* wanted) {
  key = IdKey{};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return error = path + ": " + std::strerror(errno), false;
  std::ifstream in(path, std::ios::binary);
  std::fclose(file);
  std::string line, next;
  std::size_t number = 0;
  bool has_line = static_cast<bool>(std::getline(in, line));
  if (in.bad() || (!has_line && !in.eof()))
    return error = path + ": " + std::strerror(EISDIR), false;
  while (has_line) {
    ++number;
    const bool has_next = static_cast<bool>(std::getline(in, next));
    // A last empty line is the file's final line feed.
    if (!(number > 1 && line.empty() && !has_next) &&
        !take_key_line(line, number, wanted, key, error))
      return error = path + ": " + error, false;
    line.swap(next);
    has_line = has_next;
  }
  if (number == 0) return error = path + ": is empty", false;
  return true;
}

}  // namespace plot
