#include "plot/pair_collection.h"

#include <algorithm>
#include <cmath>

namespace plot {
namespace {

// The order of the flagged lists: the larger D2 first, and of equal ones
// the earlier in the report.
bool before(double d2_a, std::size_t a, double d2_b, std::size_t b) {
  return d2_a > d2_b || (d2_a == d2_b && a < b);
}

}  // namespace

std::string pair_name(const PairRow& pair, const IdKey* key) {
  if (key) {
    const OriginalIds* first = key->find(pair.fam, pair.id_1);
    const OriginalIds* second = key->find(pair.fam, pair.id_2);
    // The ids first: a label too long for its place loses the family's name.
    if (first && second) return first->id + ", " + second->id + " (" + first->fam + ")";
  }
  return "fam " + pair.fam + ": " + pair.id_1 + ", " + pair.id_2;
}

void PairCollector::Extremes::offer(const Ranked& pair,
                                    std::vector<std::size_t>& dropped) {
  // A heap with the least extreme on top.
  const auto on_top = [](const Ranked& a, const Ranked& b) {
    return before(a.d2, a.index, b.d2, b.index);
  };
  heap.push_back(pair);
  std::push_heap(heap.begin(), heap.end(), on_top);
  if (heap.size() > kFlaggedMarkLimit) {
    std::pop_heap(heap.begin(), heap.end(), on_top);
    dropped.push_back(heap.back().index);
    heap.pop_back();
  }
}

std::vector<std::size_t> PairCollector::Extremes::largest_first() const {
  std::vector<Ranked> sorted = heap;
  std::sort(sorted.begin(), sorted.end(), [](const Ranked& a, const Ranked& b) {
    return before(a.d2, a.index, b.d2, b.index);
  });
  std::vector<std::size_t> indexes;
  for (const Ranked& r : sorted) indexes.push_back(r.index);
  return indexes;
}

void PairCollector::add(const PairRow& row, double threshold) {
  const std::size_t index = pairs_.size();
  const PlotPair pair{row.tr_1, row.tr_2, row.d2, is_flagged(row, threshold)};
  pairs_.push_back(pair);
  const bool drawable = in_scatter(pair);
  if (!drawable || !std::isfinite(row.d2)) ++not_plotted_;
  std::vector<std::size_t> dropped;
  if (drawable && ++drawable_ == kEveryPointLimit + 1) {
    // Past the limit the bulk is shaded: its pairs are not named.
    for (const auto& [kept, unused] : rows_)
      if (!pairs_[kept].flagged) dropped.push_back(kept);
  }
  const bool every_point = drawable_ <= kEveryPointLimit;
  if (pair.flagged) {
    ++flagged_count_;
    offer_named(flagged_, {row.d2, index}, dropped);
    if (drawable) offer_named(scatter_flagged_, {row.d2, index}, dropped);
  }
  if (pair.flagged || (drawable && every_point)) rows_.emplace(index, row);
  release(dropped);
}

// The pair enters a list of the most extreme; the one it pushes out, if
// any, leaves it. A report with many flagged pairs pushes one out for
// nearly every pair: the lists' members are counted, not looked for.
void PairCollector::offer_named(Extremes& list, const Ranked& pair,
                                std::vector<std::size_t>& dropped) {
  ++in_lists_[pair.index];
  const std::size_t earlier = dropped.size();
  list.offer(pair, dropped);
  for (std::size_t k = earlier; k < dropped.size(); ++k) {
    const auto member = in_lists_.find(dropped[k]);
    if (--member->second == 0) in_lists_.erase(member);
  }
}

// Drops the rows of pairs that no list names any more.
void PairCollector::release(const std::vector<std::size_t>& dropped) {
  if (dropped.empty()) return;
  const bool every_point = drawable_ <= kEveryPointLimit;
  for (const std::size_t index : dropped) {
    const PlotPair pair = pairs_[index];
    if (in_lists_.count(index) || (every_point && in_scatter(pair) && !pair.flagged))
      continue;
    rows_.erase(index);
  }
}

std::set<std::pair<std::string, std::string>> PairCollector::named_individuals(
    const Report& report) const {
  std::set<std::pair<std::string, std::string>> wanted;
  for (const auto& [index, row] : rows_) {
    wanted.emplace(row.fam, row.id_1);
    wanted.emplace(row.fam, row.id_2);
  }
  for (const OutlierEntry& outlier : report.outliers)
    wanted.emplace(outlier.fam, outlier.id);
  return wanted;
}

PlotCounts PairCollector::counts(const Report& report) const {
  return {pairs_.size(), flagged_count_, report.outliers.size(), not_plotted_};
}

PanelInput PairCollector::finish(const Report& report, const IdKey* key) {
  PanelInput input{&report, std::move(pairs_), {}, {}, {}, flagged_count_};
  std::vector<std::size_t> kept;
  for (const auto& [index, row] : rows_) kept.push_back(index);
  std::sort(kept.begin(), kept.end());
  for (const std::size_t index : kept)
    input.names.emplace_back(index, pair_name(rows_.at(index), key));
  input.flagged_by_d2 = flagged_.largest_first();
  input.scatter_flagged_by_d2 = scatter_flagged_.largest_first();
  rows_.clear();
  return input;
}

const std::string* PanelInput::name_of(std::size_t index) const {
  const auto at =
      std::lower_bound(names.begin(), names.end(), index,
                       [](const std::pair<std::size_t, std::string>& named,
                          std::size_t wanted) { return named.first < wanted; });
  return at != names.end() && at->first == index ? &at->second : nullptr;
}

const std::string& PanelInput::name(std::size_t index) const {
  static const std::string unnamed;
  const std::string* found = name_of(index);
  return found ? *found : unnamed;
}

}  // namespace plot
