#pragma once
// Whole files in and out for the companion programs: read into memory, or
// written so that a failed write leaves no partial file behind.

#include <string>

namespace plot {

// The whole file at `path` into `text`, or false with the system's reason in
// `error`. A directory fails with that reason too.
bool read_file_text(const std::string& path, std::string& text, std::string& error);

// Writes `text` to `path`. A partly written regular file is removed; a
// device or pipe given as the output is left alone.
bool write_file_text(const std::string& path, const std::string& text,
                     std::string& error);

}  // namespace plot
