#pragma once
// The pairs of a report as the picture needs them, gathered one row at a time
// while the report is read: every pair as three numbers and a flag, 24 bytes
// and a bit in a PairStore, and whole rows only for the few thousand pairs
// the picture names. The panels add nothing a pair beyond that (see
// panels.h), so a report of a million pairs is drawn in under 30 megabytes,
// not in the hundreds its rows would take.

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plot/id_key.h"
#include "plot/panels.h"

namespace plot {

class PairCollector {
 public:
  // Takes the next row of the pair table; `threshold` is the report's.
  void add(const PairRow& row, double threshold);

  // The (fam, id) of every individual the picture may name, with the
  // report's outliers: all a key needs to hold for this picture.
  std::set<std::pair<std::string, std::string>> named_individuals(
      const Report& report) const;

  PlotCounts counts(const Report& report) const;

  // The panels' input, naming the kept rows through `key` when given. The
  // collector is spent afterwards.
  PanelInput finish(const Report& report, const IdKey* key);

 private:
  struct Ranked {
    double d2;
    std::size_t index;
  };
  // The flagged pairs with the largest D2, the least of them on top.
  struct Extremes {
    std::vector<Ranked> heap;
    void offer(const Ranked& pair, std::vector<std::size_t>& dropped);
    std::vector<std::size_t> largest_first() const;
  };

  void offer_named(Extremes& list, const Ranked& pair, std::vector<std::size_t>& dropped);
  void release(const std::vector<std::size_t>& dropped);

  PairStore pairs_;
  std::unordered_map<std::size_t, PairRow> rows_;  // by pair index
  Extremes flagged_, scatter_flagged_;
  std::unordered_map<std::size_t, int> in_lists_;  // pair index: lists holding it
  std::size_t drawable_ = 0;                       // pairs the scatter places
  std::size_t flagged_count_ = 0;
  std::size_t not_plotted_ = 0;
};

// "fam 3: 7, 8", or the original ids when the key holds both.
std::string pair_name(const PairRow& pair, const IdKey* key);

}  // namespace plot
