#pragma once
// A unit: one numbered connection to a file or the console, with the output
// bytes not yet handed to the system and the source of its input records.
// The session (recordio/session.h) holds the units of a run and the
// statements on them.

#include <memory>
#include <string>

#include "recordio/input_source.h"

namespace recordio {

inline constexpr int kConsoleInput = 5;
inline constexpr int kConsoleOutput = 6;
inline constexpr int kErrorOutput = 0;

enum class Action { read, write, read_write };
enum class OpenStatus { old_file, replace };

struct Unit {
  int number = 0;
  int fd = -1;
  bool owns_fd = false;   // opened by the run, so closed with the unit
  std::string file_name;  // trailing blanks removed; empty for the console
  Action action = Action::read_write;
  bool write_through = false;          // set exactly when the descriptor is a terminal
  std::string pending;                 // output bytes not yet handed to the system
  std::string* memory = nullptr;       // set: the bytes go here instead of to fd
  std::unique_ptr<InputSource> input;  // made by the first read
};

}  // namespace recordio
