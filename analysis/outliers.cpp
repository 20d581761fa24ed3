#include "analysis/outliers.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstddef>
#include <utility>
#include <memory_resource>
#include <vector>

namespace analysis {

namespace {

// Everything here is sorted rather than hashed: a file can choose its
// identifiers, and no choice of them may make the naming slow.

struct SibshipKey {
  std::int32_t fam, fa, mo;
  auto operator<=>(const SibshipKey&) const = default;
};

SibshipKey sibship_of(const SibPair& p) { return {p.fam, p.fa, p.mo}; }

// How many rows of the pair table each full-sib family (fam, fa, mo) that
// `flagged` names has; separate blocks of one family count together. Only
// the families of flagged pairs are counted, few beside all: their keys are
// sorted, and each run of rows is looked up among them. The pairs of one
// first member stand together and share their family, so runs of rows are
// looked up rather than single rows.
class SibshipPairCounts {
 public:
  SibshipPairCounts(const SibPair* pairs, std::int32_t pair_count,
                    const std::pmr::vector<std::int32_t>& flagged,
                    std::pmr::memory_resource* work)
      : keys_(work), counts_(work) {
    keys_.reserve(flagged.size());
    for (const std::int32_t k : flagged) keys_.push_back(sibship_of(pairs[k]));
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    counts_.assign(keys_.size(), 0);
    if (keys_.empty()) return;
    for (std::int32_t k = 0; k < pair_count;) {
      std::int32_t last = k + 1;
      while (last < pair_count && pairs[last].id_1 == pairs[k].id_1 &&
             sibship_of(pairs[last]) == sibship_of(pairs[k]))
        ++last;
      const auto at = std::lower_bound(keys_.begin(), keys_.end(), sibship_of(pairs[k]));
      if (at != keys_.end() && *at == sibship_of(pairs[k]))
        counts_[static_cast<std::size_t>(at - keys_.begin())] += last - k;
      k = last;
    }
  }

  // The rows of the family of `pair`, one of the flagged.
  std::int32_t of(const SibPair& pair) const {
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), sibship_of(pair));
    return counts_[static_cast<std::size_t>(at - keys_.begin())];
  }

 private:
  std::pmr::vector<SibshipKey> keys_;
  std::pmr::vector<std::int32_t> counts_;
};

// Differences from the mean at extended precision; a NaN compares false, so
// a tie or a NaN keeps member 1.
bool second_lies_farther(const SibPair& p, float Mean) {
  const long double mean = Mean;
  return std::fabs(static_cast<long double>(p.tr_2) - mean) >
         std::fabs(static_cast<long double>(p.tr_1) - mean);
}

// Keeps the first naming of each (fam, id), in naming order, up to capacity.
std::int32_t list_once(const std::pmr::vector<OutlierEntry>& named,
                       OutlierEntry* outliers, std::int32_t capacity,
                       std::pmr::memory_resource* work) {
  std::pmr::vector<std::int32_t> order(named.size(), work);
  for (std::size_t k = 0; k < named.size(); ++k) order[k] = static_cast<std::int32_t>(k);
  const auto person = [&](std::int32_t k) {
    return std::pair(named[k].fam, named[k].id);
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](std::int32_t a, std::int32_t b) { return person(a) < person(b); });
  std::pmr::vector<bool> first(named.size(), false, work);
  for (std::size_t k = 0; k < order.size(); ++k)
    first[order[k]] = k == 0 || person(order[k]) != person(order[k - 1]);
  std::int32_t length = 0;
  for (std::size_t k = 0; k < named.size() && length < capacity; ++k)
    if (first[k]) outliers[length++] = named[k];
  return length;
}

}  // namespace

std::int32_t name_outliers(const SibPair* pairs, std::int32_t pair_count,
                           long double threshold, float Mean, OutlierEntry* outliers,
                           std::int32_t capacity, std::pmr::memory_resource* work) {
  std::pmr::vector<std::int32_t> flagged(work);
  for (std::int32_t k = 0; k < pair_count; ++k)
    // D2 widens exactly; NaN on either side is never flagged.
    if (static_cast<long double>(pairs[k].D2) > threshold) flagged.push_back(k);
  const SibshipPairCounts counts(pairs, pair_count, flagged, work);
  std::pmr::vector<OutlierEntry> named(work);
  for (const std::int32_t k : flagged) {
    const SibPair& p = pairs[k];
    if (counts.of(p) == 1) {
      named.push_back({p.fam, p.id_1});
      named.push_back({p.fam, p.id_2});
    } else {
      named.push_back({p.fam, second_lies_farther(p, Mean) ? p.id_2 : p.id_1});
    }
  }
  return list_once(named, outliers, capacity, work);
}

}  // namespace analysis
