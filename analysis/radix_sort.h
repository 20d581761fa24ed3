#pragma once
// A stable sort of rows by a 64-bit key in time linear in the rows, whatever
// the keys: a file chooses its identifiers, and no choice of them may make
// the screen slow. Rows with equal keys keep their order, so rows given in
// file order come out ordered by (key, row), as a comparison sort on both
// would leave them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <span>
#include <type_traits>
#include <vector>

namespace analysis {

namespace radix_detail {

// Rows [first, last) by insertion: quickest for a few.
template <class Row, class Key>
void insertion_sort(Row* first, Row* last, Key& key) {
  for (Row* i = first + (first != last); i < last; ++i) {
    const Row row = *i;
    Row* j = i;
    for (; j > first && key(row) < key(*(j - 1)); --j) *j = *(j - 1);
    *j = row;
  }
}

// The sorted halves [a, middle) and [middle, b) into `to`, the left one
// first among equal keys.
template <class Row, class Key>
void merge(const Row* a, const Row* middle, const Row* b, Row* to, Key& key) {
  // Halves already in order (rows given nearly sorted) are only copied.
  if (middle == a || middle == b || !(key(*middle) < key(*(middle - 1)))) {
    std::copy(a, b, to);
    return;
  }
  const Row* left = a;
  const Row* right = middle;
  while (left < middle && right < b)
    *to++ = key(*right) < key(*left) ? *right++ : *left++;
  to = std::copy(left, middle, to);
  std::copy(right, b, to);
}

}  // namespace radix_detail

// `key(row)` gives the row's std::uint64_t key; the spare array for the
// passes comes from `work`.
template <class Row, class Key>
void stable_sort_by_key(std::span<Row> rows, Key key, std::pmr::memory_resource* work) {
  static_assert(std::is_trivially_copyable_v<Row>);
  // Below this, insertion is quicker than counting 16 KiB of bytes.
  constexpr std::size_t kSmall = 64;
  if (rows.size() < kSmall) {
    radix_detail::insertion_sort(rows.data(), rows.data() + rows.size(), key);
    return;
  }
  // The spare array is written before it is read: taken uncleared.
  struct Spare {
    std::pmr::memory_resource* work;
    std::size_t size;
    Row* start = static_cast<Row*>(work->allocate(size * sizeof(Row), alignof(Row)));
    ~Spare() { work->deallocate(start, size * sizeof(Row), alignof(Row)); }
    Row* data() const { return start; }
  } spare{work, rows.size()};
  // A family's rows, mostly some tens to hundreds: merged from runs sorted
  // by insertion, which costs less than the counts of the bytes and is
  // bounded by the size, so the whole stays linear in the rows.
  constexpr std::size_t kMerged = 1024;
  constexpr std::size_t kInserted = 16;
  if (rows.size() < kMerged) {
    const std::size_t n = rows.size();
    for (std::size_t first = 0; first < n; first += kInserted)
      radix_detail::insertion_sort(rows.data() + first,
                                   rows.data() + std::min(first + kInserted, n), key);
    Row* from = rows.data();
    Row* to = spare.data();
    for (std::size_t width = kInserted; width < n; width *= 2) {
      for (std::size_t first = 0; first < n; first += 2 * width) {
        const std::size_t middle = std::min(first + width, n);
        const std::size_t last = std::min(first + 2 * width, n);
        radix_detail::merge(from + first, from + middle, from + last, to + first, key);
      }
      std::swap(from, to);
    }
    if (from != rows.data()) std::copy(from, from + n, rows.data());
    return;
  }
  // Least significant byte first; one counting pass over the rows serves all
  // eight, and a byte that is the same in every row needs no pass at all
  // (the family in a run of one family, the high bytes of small ids).
  constexpr int kBytes = 8;
  std::size_t counts[kBytes][256] = {};
  for (const Row& row : rows) {
    const std::uint64_t k = key(row);
    for (int b = 0; b < kBytes; ++b) ++counts[b][(k >> (8 * b)) & 0xFF];
  }
  std::span<Row> from = rows;
  std::span<Row> to(spare.data(), rows.size());
  for (int b = 0; b < kBytes; ++b) {
    std::size_t* const count = counts[b];
    if (count[(key(rows[0]) >> (8 * b)) & 0xFF] == rows.size()) continue;
    std::size_t start = 0;  // counts become the first slot of each byte value
    for (int v = 0; v < 256; ++v) {
      const std::size_t c = count[v];
      count[v] = start;
      start += c;
    }
    for (const Row& row : from) to[count[(key(row) >> (8 * b)) & 0xFF]++] = row;
    std::swap(from, to);
  }
  if (from.data() != rows.data()) std::copy(from.begin(), from.end(), rows.begin());
}

}  // namespace analysis
