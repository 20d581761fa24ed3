// What pedscreen itself takes from a stretch of lines: its header read (six
// names) and its record read (five integers and a real), done by the same
// free-format reader, so that every separator, null value, repeat count and
// line end counts exactly as it does there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "prep/read/lines.h"
#include "recordio/free_input.h"
#include "recordio/input_source.h"

namespace prep {

struct PedscreenRead {
  enum class Status { ok, error, end_of_file };
  Status status = Status::ok;
  // Lines the read took, counted from its first line (blank lines included);
  // it ended on the last of them. Too many lines to follow gives runaway.
  std::size_t lines_used = 1;
  bool runaway = false;
  recordio::ReadFailure failure;  // the reader's, for an error
  int failed_item = 0;            // 1 to 6
  // Values as pedscreen stores them; a field that got no value is 0, as in
  // pedscreen's zeroed table, and is marked in value_missing.
  std::int32_t values[5] = {0, 0, 0, 0, 0};
  float trait = 0.0f;
  bool value_missing[6] = {false, false, false, false, false, false};
  std::string trait_name;  // for the header read: 13 characters, blank-padded
};

// Line k of the stretch, from 0, or nullptr past the end of the file.
using LineAt = std::function<const Line*(std::size_t k)>;

// Room for the lines a read takes, kept by the caller from record to record
// so that reading every record of a file does not allocate for each.
struct ReadWindow {
  std::string bytes;
  recordio::InputSource source = recordio::InputSource::empty();
};

PedscreenRead read_record_as_pedscreen(const LineAt& line_at, ReadWindow& window);
PedscreenRead read_header_as_pedscreen(const LineAt& line_at);

// The column a record read's item number stands for.
const char* item_column(int item);

}  // namespace prep
