#pragma once
// Random pedigrees for comparing the indexed algorithms with the plain
// record-by-record loops: families in runs that may recur later in the file,
// few distinct ids and parents so that collisions are frequent. Small ones by
// default; the large shape has runs long enough to be sorted by counting,
// and ids of either sign.

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "analysis/run_state.h"

namespace analysis::test_support {

inline constexpr float kRandomMissingCode = -9.0f;

struct RandomShape {
  int max_rows = 40;
  int max_run = 12;
  int max_id = 8;  // ids from 0, or from -max_id with negative_ids
  int max_father = 4;
  int max_mother = 3;
  bool negative_ids = false;
};

inline constexpr RandomShape kLargeShape{400, 300, 300, 150, 150, true};

inline std::vector<PedigreeRecord> random_pedigree(std::mt19937& rng,
                                                   const RandomShape& shape = {}) {
  auto pick = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng);
  };
  // Far apart magnitudes make the order of the additions visible.
  const float traits[] = {0.0f,
                          -0.0f,
                          1.0f,
                          2.5f,
                          -3.0f,
                          1e30f,
                          -1e30f,
                          0.1f,
                          7.0f,
                          kRandomMissingCode,
                          std::numeric_limits<float>::quiet_NaN()};
  std::vector<PedigreeRecord> rows;
  const int n = pick(0, shape.max_rows);
  const int low = shape.negative_ids ? -1 : 0;
  while (static_cast<int>(rows.size()) < n) {
    const std::int32_t fam = pick(1, 3);
    for (int run = pick(1, shape.max_run); run > 0 && static_cast<int>(rows.size()) < n;
         --run) {
      PedigreeRecord r;
      r.fam = fam;
      r.id = pick(low * shape.max_id, shape.max_id);
      r.fa = pick(low * shape.max_father, shape.max_father);
      r.mo = pick(low * shape.max_mother, shape.max_mother);
      r.sex = pick(0, 9) == 0 ? pick(-1, 3) : pick(1, 2);
      // Mostly values with a trait, so that pairs form.
      r.trait = pick(0, 5) == 0 ? traits[pick(0, 10)] : traits[pick(0, 8)];
      rows.push_back(r);
    }
  }
  return rows;
}

}  // namespace analysis::test_support
