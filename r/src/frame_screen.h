// The screen of a data frame's columns, already coded as integers, with the
// capacity of pedscreen or of pedscreen-large. Plain data across the
// boundary, so that the glue to R does not see the analysis's own types.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace analysis {
class RunMemory;
}

// The screen's tables and working area, kept from one screen to the next:
// the traits of one frame are screened in the pages that the first one's
// screen faulted in, rather than each in pages of its own.
class ScreenMemory {
 public:
  ScreenMemory();
  ~ScreenMemory();
  ScreenMemory(const ScreenMemory&) = delete;
  ScreenMemory& operator=(const ScreenMemory&) = delete;
  analysis::RunMemory& memory() { return *memory_; }

 private:
  std::unique_ptr<analysis::RunMemory> memory_;
};

struct FrameInput {
  std::size_t n = 0;
  const int* fam = nullptr;
  const int* id = nullptr;
  const int* fa = nullptr;
  const int* mo = nullptr;
  const int* sex = nullptr;
  const float* trait = nullptr;  // missing values already hold missing_code
  // The rows in the order they are screened (join_families); null: as given.
  const std::uint32_t* order = nullptr;
  float missing_code = 0.0f;
  std::string file_name;
  std::string trait_name;
};

// Where a screen's pairs go, column by column, each with room for every
// pair: storage of the caller's, given once the number of pairs is known,
// so that the columns are written once and where they are kept.
struct PairColumns {
  int* id1 = nullptr;
  int* id2 = nullptr;
  double* tr1 = nullptr;
  double* tr2 = nullptr;
  double* D2 = nullptr;
  int* flagged = nullptr;  // D2 above the threshold, as the outliers are named
  // The pair is the only one of its sibship (family, father, mother): a
  // flagged one names both sibs, and either may be the one in error.
  int* only_pair = nullptr;
};
using PairRoom = std::function<PairColumns(std::size_t pairs)>;

struct FrameScreen {
  enum class Outcome {
    screened,
    structure_errors,
    record_capacity,
    pair_capacity,
    no_storage
  };
  Outcome outcome = Outcome::no_storage;
  std::string report;
  // N, Min, Max, Mean, Var, SibCorr, E(D2), SD(D2), threshold.
  double summary[9] = {};
  // The family of each pair; the pairs' other columns are in pair_room's.
  std::vector<int> pair_fam;
  std::vector<int> outlier_fam, outlier_id;
  // Structure errors; their lines are the frame's rows (1-based), the
  // report's lines those of the records as screened.
  std::vector<int> error_kind, error_line, error_other_line;
};

// A frame's rows in the order pedscreen-prep convert writes them: the
// frame's own, or, when a family's rows stand apart, that of the families'
// ids and then of the rows' own (family_order.h), which the frame's codes
// keep (.read_frame): by family code, then by id code.
struct JoinedFamilies {
  std::vector<std::uint32_t> order;  // 0-based rows, empty when no family is split
  std::size_t joined = 0;            // families found in more than one block of rows
  std::size_t first_row = 0;         // 0-based row where a family first comes back
};
JoinedFamilies join_families(std::size_t n, const int* fam, const int* id);

// The bytes a screened record takes in `kept_records` of screen_frame.
std::size_t screened_record_bytes();

// The frame screened as pedscreen would screen it, or pedscreen-large when
// `large`; the pairs are written in the columns that `pair_room` gives.
// Without `report_body` the report holds its header and error lines only.
// Given `kept_records`, room for input.n records of screened_record_bytes()
// each (aligned as an int), the records are made there, in the order
// screened, and left for frame_report. Given `memory`, the screen's tables
// are taken from it.
FrameScreen screen_frame(const FrameInput& input, bool large, const PairRoom& pair_room,
                         bool report_body = true, void* kept_records = nullptr,
                         ScreenMemory* memory = nullptr);

// The full report of records that screen_frame kept, byte for byte the one
// screen_frame writes with `report_body`, for a report read long after its
// screen. False when the screen's tables could not be obtained.
bool frame_report(const void* kept_records, std::size_t n, float missing_code,
                  std::string_view file_name, std::string_view trait_name, bool large,
                  std::string& report);

// pedscreen-large's capacity, for what R says when a frame outgrows it.
std::string large_capacity_text();
