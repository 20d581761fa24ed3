// The order in which records are written for pedscreen. pedscreen pairs
// sibs only inside one block of a family, and sums a trait in the order of
// its records. A file whose families each stand in one block is written in
// its own order, so that pedscreen's figures for it do not move. A file
// with a family split over blocks has no order that pedscreen could keep:
// its records are written in the order of their families' ids, then of
// their own (id_key_before), so that any order of the same lines gives the
// same pedigree, Mean and Var to the last digit. One person listed twice
// keeps the order of their lines.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "prep/read/ids.h"

namespace prep {

// Each family's place, from 0, among the families of a split file:
// `before(f, g)` says whether family f's id comes before family g's
// (id_key_before).
template <class Before>
std::vector<std::uint32_t> family_places(std::size_t families, Before before) {
  std::vector<std::uint32_t> by_id(families), place(families);
  std::iota(by_id.begin(), by_id.end(), std::uint32_t{0});
  std::sort(by_id.begin(), by_id.end(), before);
  for (std::size_t r = 0; r < families; ++r)
    place[by_id[r]] = static_cast<std::uint32_t>(r);
  return place;
}

// The records' indices in the order a split file is written: by
// `place_of(i)`, record i's family's place (below `families`), then by their
// ids, record i before record j when `id_before(i, j)`. The records are
// counted out to their families first, so that the ids are compared only
// within a family, a few at a time.
template <class Order, class PlaceOf, class IdBefore>
void split_family_order(std::size_t records, std::size_t families, PlaceOf place_of,
                        IdBefore id_before, Order& order) {
  using Index = typename Order::value_type;
  order.resize(records);
  std::vector<std::size_t> next(families + 1, 0);
  for (std::size_t i = 0; i < records; ++i) ++next[place_of(i) + 1];
  for (std::size_t f = 1; f <= families; ++f) next[f] += next[f - 1];
  for (std::size_t i = 0; i < records; ++i)
    order[next[place_of(i)]++] = static_cast<Index>(i);
  // next[f] is now where family f + 1 begins.
  for (std::size_t f = 0, begin = 0; f < families; begin = next[f++])
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
                     order.begin() + static_cast<std::ptrdiff_t>(next[f]), id_before);
}

}  // namespace prep
