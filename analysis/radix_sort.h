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

// `key(row)` gives the row's std::uint64_t key; the spare array for the
// passes comes from `work`.
template <class Row, class Key>
void stable_sort_by_key(std::span<Row> rows, Key key, std::pmr::memory_resource* work) {
  static_assert(std::is_trivially_copyable_v<Row>);
  // Below this, insertion is quicker than counting 16 KiB of bytes.
  constexpr std::size_t kSmall = 64;
  if (rows.size() < kSmall) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
      const Row row = rows[i];
      std::size_t j = i;
      for (; j > 0 && key(row) < key(rows[j - 1]); --j) rows[j] = rows[j - 1];
      rows[j] = row;
    }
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
  std::pmr::vector<Row> spare(rows.size(), work);
  std::span<Row> from = rows;
  std::span<Row> to(spare);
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
