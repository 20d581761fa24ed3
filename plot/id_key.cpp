#include "plot/id_key.h"

#include <algorithm>
#include <vector>

#include "plot/file_text.h"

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

bool read_id_key(std::string_view text, IdKey& key, std::string& error) {
  key = IdKey{};
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const auto end = std::min(text.find('\n'), text.size());
    auto line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (number == 1) {
      if (line != kHeader)
        return fail(
            "expected the header fam, id, orig_fam, orig_id, file, line (tab-separated)");
      continue;
    }
    if (line.empty() && text.empty()) break;
    const auto fields = fields_of(line);
    if (fields.size() != 6)
      return fail("expected 6 tab-separated fields, found " +
                  std::to_string(fields.size()));
    if (!is_number(fields[0]) || !is_number(fields[1]))
      return fail("fam and id must be whole numbers");
    const auto [at, added] = key.by_number.try_emplace(
        {std::string(fields[0]), std::string(fields[1])},
        OriginalIds{std::string(fields[2]), std::string(fields[3])});
    if (!added)
      return fail("fam " + std::string(fields[0]) + ", id " + std::string(fields[1]) +
                  " is listed twice");
  }
  if (number == 0) return error = "is empty", false;
  return true;
}

bool read_id_key_file(const std::string& path, IdKey& key, std::string& error) {
  std::string text;
  if (!read_file_text(path, text, error)) return error = path + ": " + error, false;
  if (!read_id_key(text, key, error)) return error = path + ": " + error, false;
  return true;
}

}  // namespace plot
