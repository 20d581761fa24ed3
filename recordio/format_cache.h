#pragma once
// What edited output keeps from one statement to the next. The program
// writes thousands of lines under one format in a row, so the last format
// parsed is kept: such a run parses once and, its storage reused, needs no
// heap per statement. When one pass of the format is a plain sequence, that
// sequence (the plan) is kept too, and statements that follow it need no
// walk. Recent exponent fields are kept by value.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "recordio/format_parser.h"
#include "recordio/number_fields.h"

namespace recordio {

// Run-time state of one node of the format walk. A group's `current` is the
// child being worked on, kRest before its pass has begun, or kPassEnd once
// its children are done; `uses` counts the node's hand-outs (a group's: its
// finished passes).
inline constexpr std::int32_t kRest = -1;
inline constexpr std::int32_t kPassEnd = -2;

struct WalkState {
  std::int32_t uses = 0;
  std::int32_t current = kRest;
};

struct FormatCache {
  // Whether statements may follow the plan; with walk_only every statement
  // walks the format (to check the two against each other).
  enum class Road { plan_first, walk_only };
  Road road = Road::plan_first;

  std::string text;
  ParsedFormat parsed;
  bool valid = false;
  std::vector<WalkState> state;  // every statement starts with it at rest
  bool has_plan = false;
  std::vector<std::int32_t> plan;  // nodes of one pass, in order
  std::size_t plan_items = 0;      // data descriptors in the plan

  ExponentFieldCache exponent_fields;
};

}  // namespace recordio
