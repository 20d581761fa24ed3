#include "analysis/structure_checks.h"

#include <algorithm>
#include <limits>
#include <memory_resource>
#include <span>
#include <vector>

#include "analysis/radix_sort.h"

namespace analysis {

namespace {

using Column = std::int32_t PedigreeRecord::*;

// (fam, value) as one unsigned key that sorts like the signed pair.
std::uint64_t family_key(std::int32_t fam, std::int32_t value) {
  const auto biased = [](std::int32_t v) {
    return static_cast<std::uint32_t>(v) ^ 0x80000000u;
  };
  return (std::uint64_t{biased(fam)} << 32) | biased(value);
}

// Row indices sorted by (fam, column, row): the rows of one family that carry
// a given value in the column form one run, in file order. The keys are
// packed beside the rows, so that sorting and searching touch one array.
class ColumnIndex {
 public:
  ColumnIndex(const PedigreeRecord* rows, std::int32_t n, Column column,
              std::pmr::memory_resource* work)
      : entries_(work) {
    entries_.reserve(static_cast<std::size_t>(n));
    for (std::int32_t r = 0; r < n; ++r)
      entries_.push_back({family_key(rows[r].fam, rows[r].*column), r});
    sort_by_family();
  }

  std::size_t size() const { return entries_.size(); }
  std::uint64_t key(std::size_t p) const { return entries_[p].key; }
  std::int32_t row(std::size_t p) const { return entries_[p].row; }

  bool matches(std::size_t p, std::uint64_t key) const {
    return p < entries_.size() && entries_[p].key == key;
  }

 private:
  struct Entry {
    std::uint64_t key;
    std::int32_t row;
  };

  static bool before(const Entry& a, const Entry& b) {
    return a.key != b.key ? a.key < b.key : a.row < b.row;
  }
  static std::uint64_t family(const Entry& e) { return e.key >> 32; }

  // Records come grouped by family, usually with the families in order: each
  // family's run is sorted on its own (often it already is). Runs out of
  // family order (a family split into blocks, families not sorted) are then
  // laid out by family, the runs of one family merged.
  void sort_by_family() {
    struct Run {
      std::uint64_t family;
      std::size_t first, last;
    };
    std::pmr::vector<Run> runs(entries_.get_allocator());
    bool families_in_order = true;
    for (std::size_t first = 0; first < entries_.size();) {
      const std::uint64_t fam = family(entries_[first]);
      std::size_t last = first;
      while (last < entries_.size() && family(entries_[last]) == fam) ++last;
      const auto begin = entries_.begin() + static_cast<std::ptrdiff_t>(first);
      const auto end = entries_.begin() + static_cast<std::ptrdiff_t>(last);
      if (!std::is_sorted(begin, end, before))
        stable_sort_by_key(
            std::span<Entry>(begin, end), [](const Entry& e) { return e.key; },
            entries_.get_allocator().resource());
      if (!runs.empty() && runs.back().family > fam) families_in_order = false;
      runs.push_back({fam, first, last});
      first = last;
    }
    if (families_in_order) return;
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.family < b.family; });
    std::pmr::vector<Entry> sorted(entries_.get_allocator());
    sorted.reserve(entries_.size());
    std::size_t family_start = 0;
    for (std::size_t k = 0; k < runs.size(); ++k) {
      if (k == 0 || runs[k].family != runs[k - 1].family) family_start = sorted.size();
      const std::size_t middle = sorted.size();
      sorted.insert(sorted.end(),
                    entries_.begin() + static_cast<std::ptrdiff_t>(runs[k].first),
                    entries_.begin() + static_cast<std::ptrdiff_t>(runs[k].last));
      if (middle != family_start)
        std::inplace_merge(sorted.begin() + static_cast<std::ptrdiff_t>(family_start),
                           sorted.begin() + static_cast<std::ptrdiff_t>(middle),
                           sorted.end(), before);
    }
    entries_.swap(sorted);
  }

  std::pmr::vector<Entry> entries_;
};

class ErrorSink {
 public:
  explicit ErrorSink(const std::function<void(const StructureError&)>& report)
      : report_(report) {}

  void operator()(const StructureError& e) {
    report_(e);
    // Saturates rather than wraps should the capacities ever be raised far.
    if (count_ < std::numeric_limits<std::int32_t>::max()) ++count_;
  }

  std::int32_t count() const { return count_; }

 private:
  const std::function<void(const StructureError&)>& report_;
  std::int32_t count_ = 0;
};

bool valid_sex(std::int32_t s) { return s == 1 || s == 2; }

// For every row, where the rows naming its (fam, id) in `parents` start: one
// merge of the two sorted indexes instead of a search per row.
std::pmr::vector<std::size_t> parent_runs(const ColumnIndex& by_id,
                                          const ColumnIndex& parents,
                                          std::pmr::memory_resource* work) {
  std::pmr::vector<std::size_t> start(by_id.size(), work);
  std::size_t q = 0;
  for (std::size_t p = 0; p < by_id.size(); ++p) {
    while (q < parents.size() && parents.key(q) < by_id.key(p)) ++q;
    start[static_cast<std::size_t>(by_id.row(p))] = q;
  }
  return start;
}

// Whether the pedigree is sure to hold no structure error, found without
// the indexes that put errors in order: most pedigrees hold none, and keep
// each family in one block, families in rising order. Each such family is
// cleared in a small table of its own ids: its sexes are 1 or 2, no id
// comes twice, and no record names a woman of the family as father or a
// man as mother (a parent 0 is looked up as any id, as the checks do).
// False for anything else, which the full checks then go through.
bool clear_of_errors(const PedigreeRecord* rows, std::int32_t n,
                     std::pmr::memory_resource* work) {
  std::int32_t largest = 0;
  for (std::int32_t first = 0, last = 0; first < n; first = last) {
    if (first > 0 && rows[first].fam < rows[first - 1].fam) return false;
    while (last < n && rows[last].fam == rows[first].fam) ++last;
    largest = std::max(largest, last - first);
  }
  // Open addressing over a family's ids, at most half full. A slot holds
  // the family's block (its first row), the id and its sex: slots of an
  // earlier family are stale, so the table is never cleared.
  struct Slot {
    std::int32_t block = -1;
    std::int32_t id = 0;
    std::int32_t sex = 0;
  };
  int bits = 1;
  while ((std::size_t{1} << bits) < 2 * static_cast<std::size_t>(largest)) ++bits;
  const std::size_t mask = (std::size_t{1} << bits) - 1;
  std::pmr::vector<Slot> slots(mask + 1, work);
  const auto slot_of = [&](std::int32_t block, std::int32_t id) {
    const std::uint32_t key = static_cast<std::uint32_t>(id);
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & mask;
    while (slots[at].block == block && slots[at].id != id) at = (at + 1) & mask;
    return at;
  };
  for (std::int32_t first = 0, last = 0; first < n; first = last) {
    while (last < n && rows[last].fam == rows[first].fam) ++last;
    for (std::int32_t r = first; r < last; ++r) {
      if (!valid_sex(rows[r].sex)) return false;
      Slot& slot = slots[slot_of(first, rows[r].id)];
      if (slot.block == first) return false;  // the id comes twice
      slot = {first, rows[r].id, rows[r].sex};
    }
    for (std::int32_t r = first; r < last; ++r) {
      const Slot& father = slots[slot_of(first, rows[r].fa)];
      const Slot& mother = slots[slot_of(first, rows[r].mo)];
      if ((father.block == first && father.sex != 1) ||
          (mother.block == first && mother.sex != 2))
        return false;
    }
  }
  return true;
}

}  // namespace

std::int32_t check_structure(const PedigreeRecord* rows, std::int32_t n,
                             const std::function<void(const StructureError&)>& report,
                             std::pmr::memory_resource* work) {
  if (n <= 0 || clear_of_errors(rows, n, work)) return 0;
  const ColumnIndex by_father(rows, n, &PedigreeRecord::fa, work);
  const ColumnIndex by_mother(rows, n, &PedigreeRecord::mo, work);
  const ColumnIndex by_id(rows, n, &PedigreeRecord::id, work);
  std::pmr::vector<std::size_t> id_position(static_cast<std::size_t>(n), work);
  for (std::size_t p = 0; p < id_position.size(); ++p) id_position[by_id.row(p)] = p;
  const std::pmr::vector<std::size_t> as_father = parent_runs(by_id, by_father, work);
  const std::pmr::vector<std::size_t> as_mother = parent_runs(by_id, by_mother, work);

  ErrorSink sink(report);
  for (std::int32_t i = 0; i < n; ++i) {
    const PedigreeRecord& r = rows[i];
    const std::int32_t line = i + 1;
    const std::uint64_t person = family_key(r.fam, r.id);
    if (!valid_sex(r.sex)) {
      sink({StructureError::Kind::sex_code, r.id, r.sex, ParentRole::none, line, 0});
    } else {
      // A male can only be misplaced as a mother, a female only as a father,
      // so one column holds all of a person's role errors, already in order.
      const bool male = r.sex == 1;
      const ColumnIndex& wrong_role = male ? by_mother : by_father;
      const ParentRole named_as = male ? ParentRole::mother : ParentRole::father;
      for (std::size_t p = (male ? as_mother : as_father)[i];
           wrong_role.matches(p, person); ++p)
        sink({StructureError::Kind::parent_role, r.id, r.sex, named_as, line,
              wrong_role.row(p) + 1});
    }
    // Later records of the same person follow row i directly in the index.
    for (std::size_t p = id_position[i] + 1; by_id.matches(p, person); ++p)
      sink({StructureError::Kind::duplicate, r.id, r.sex, ParentRole::none, line,
            by_id.row(p) + 1});
  }
  return sink.count();
}

}  // namespace analysis
