// Families split over an input's blocks are written together, since
// pedscreen pairs sibs only inside one block of a family: each family's
// records in one block, families in the order of their first record, the
// input's order inside each family.
#pragma once

#include <cstddef>
#include <vector>

namespace prep {

// The records' indices in the order they are written. `family_of(i)` is
// record i's family, numbered 0, 1, ... in the order of the families'
// first records; there are `families` of them.
template <class Order, class FamilyOf>
void family_order(std::size_t records, std::size_t families, FamilyOf family_of,
                  Order& order) {
  order.resize(records);
  std::vector<std::size_t> next(families + 1, 0);
  for (std::size_t i = 0; i < records; ++i) ++next[family_of(i) + 1];
  for (std::size_t f = 1; f < next.size(); ++f) next[f] += next[f - 1];
  for (std::size_t i = 0; i < records; ++i)
    order[next[family_of(i)]++] = static_cast<typename Order::value_type>(i);
}

}  // namespace prep
