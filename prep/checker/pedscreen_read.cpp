// Runs pedscreen's own free-format reads over a growing window of lines: the
// smallest window in which the read no longer runs into the window's end is
// the stretch of lines that pedscreen takes for it.
#include "prep/checker/pedscreen_read.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "analysis/report_layout.h"
#include "recordio/free_input.h"
#include "recordio/input_source.h"
#include "prep/read/blanks.h"
#include "prep/read/roles.h"

namespace prep {

namespace {

// A record of six values cannot honestly need more lines than this.
constexpr std::size_t kMostLinesWithValues = 32;

bool is_blank_line(const Line& line) { return is_blank_text(line.text); }

// extra_lines: lines with values to take into the window beyond the first.
// `attempt` reads the items from a ListRead and says what it took.
template <typename Attempt>
PedscreenRead read_over_lines(const LineAt& line_at, std::size_t extra_lines,
                              const Attempt& attempt, ReadWindow& window) {
  window.bytes.clear();
  std::size_t lines = 0, with_values = 0;
  bool window_is_file_end = false;
  for (;;) {
    // Widen the window by one line with values, and the blank lines before it.
    for (;;) {
      const Line* line = line_at(lines);
      if (!line) {
        window_is_file_end = true;
        break;
      }
      window.bytes.append(line->text);
      if (line->ends_with_line_feed) window.bytes.push_back('\n');
      ++lines;
      if (!line->ends_with_line_feed) {
        window_is_file_end = true;
        break;
      }
      if (!is_blank_line(*line)) {
        ++with_values;
        if (with_values > extra_lines) break;
      }
    }
    window.source.restart_on(window.bytes);
    recordio::ListRead read(window.source);
    // The read's outcome is settled by its items: ending the statement
    // would only pass over the rest of the last line.
    PedscreenRead result = attempt(read);
    result.lines_used = lines == 0 ? 1 : lines;
    if (result.status != PedscreenRead::Status::end_of_file || window_is_file_end)
      return result;
    if (with_values >= kMostLinesWithValues) {
      result.runaway = true;
      return result;
    }
  }
}

PedscreenRead::Status status_of(const recordio::ListRead& read) {
  switch (read.status()) {
    case recordio::ReadStatus::ok:
      return PedscreenRead::Status::ok;
    case recordio::ReadStatus::error:
      return PedscreenRead::Status::error;
    case recordio::ReadStatus::end_of_file:
      break;
  }
  return PedscreenRead::Status::end_of_file;
}

void note_failure(const recordio::ListRead& read, int item, PedscreenRead& result) {
  if (result.failed_item == 0 && read.status() == recordio::ReadStatus::error) {
    result.failed_item = item;
    result.failure = read.failure();
  }
}

PedscreenRead read_header_in(const LineAt& line_at, std::size_t extra_lines);

}  // namespace

PedscreenRead read_record_as_pedscreen(const LineAt& line_at, ReadWindow& window) {
  const auto attempt = [](recordio::ListRead& read) {
    PedscreenRead result;
    // Values that nothing stores into keep these marks.
    constexpr std::int32_t kUnset = std::numeric_limits<std::int32_t>::min();
    std::int32_t values[5] = {kUnset, kUnset, kUnset, kUnset, kUnset};
    const float unset_trait = std::bit_cast<float>(std::uint32_t{0x7FC1E55Du});
    float trait = unset_trait;
    // Past a failed item the reader only counts items and stores nothing:
    // the items left are not asked for.
    for (int item = 0; item < 5 && read.status() == recordio::ReadStatus::ok; ++item) {
      read.integer(values[item]);
      note_failure(read, item + 1, result);
    }
    if (read.status() == recordio::ReadStatus::ok) {
      read.real(trait);
      note_failure(read, 6, result);
    }
    result.status = status_of(read);
    for (int item = 0; item < 5; ++item) {
      result.value_missing[item] = values[item] == kUnset;
      result.values[item] = result.value_missing[item] ? 0 : values[item];
    }
    result.value_missing[5] = std::memcmp(&trait, &unset_trait, sizeof trait) == 0;
    result.trait = result.value_missing[5] ? 0.0f : trait;
    return result;
  };
  return read_over_lines(line_at, 0, attempt, window);
}

PedscreenRead read_header_as_pedscreen(const LineAt& line_at) {
  // A name in quotes goes on over line ends, and the end of the window ends
  // it without a word: the header's stretch is found when one more line no
  // longer changes what the read takes.
  PedscreenRead result = read_header_in(line_at, 0);
  for (std::size_t more = 1;; ++more) {
    if (result.status != PedscreenRead::Status::ok) {
      result.trait_name.resize(report_layout::kTraitNameWidth);
      return result;
    }
    const PedscreenRead wider = read_header_in(line_at, more);
    if (wider.status == result.status && wider.trait_name == result.trait_name) {
      result.trait_name.resize(report_layout::kTraitNameWidth);
      return result;
    }
    if (more >= kMostLinesWithValues) {
      result.runaway = true;
      return result;
    }
    result = wider;
  }
  return result;
}

namespace {

PedscreenRead read_header_in(const LineAt& line_at, std::size_t extra_lines) {
  ReadWindow window;
  const auto attempt = [](recordio::ListRead& read) {
    PedscreenRead result;
    // pedscreen keeps kTraitNameWidth characters; more are kept here to see a quoted name
    // run on over the lines.
    char name[4096];
    std::memset(name, ' ', sizeof name);
    for (int item = 0; item < 6; ++item) {
      read.character(name, sizeof name);
      note_failure(read, item + 1, result);
    }
    result.status = status_of(read);
    result.trait_name.assign(name, sizeof name);
    return result;
  };
  return read_over_lines(line_at, extra_lines, attempt, window);
}

}  // namespace

const char* item_column(int item) { return role_name(item - 1); }

}  // namespace prep
