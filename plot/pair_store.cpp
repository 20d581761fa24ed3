#include "plot/pair_store.h"

#include <limits>
#include <stdexcept>

namespace plot {

void PairStore::push_back(const PlotPair& pair) {
  if (size_ > std::numeric_limits<Index>::max())
    throw std::length_error("more pairs than the plot can number");
  const std::size_t slot = size_ % kBlockSize;
  // New blocks are left unfilled: only the pages their pairs reach take memory.
  if (slot == 0) {
    traits_.push_back(std::unique_ptr<TraitBlock>(new TraitBlock));
    d2_.push_back(std::unique_ptr<D2Block>(new D2Block));
  }
  (*traits_.back())[slot] = {pair.tr_1, pair.tr_2};
  d2_.back()->d2[slot] = pair.d2;
  d2_.back()->flagged[slot] = pair.flagged;
  ++size_;
}

PlotPair PairStore::operator[](std::size_t index) const {
  // Past release_traits() this throws rather than read what was freed.
  const Traits& traits = (*traits_.at(index / kBlockSize))[index % kBlockSize];
  return {traits.tr_1, traits.tr_2, d2(index), flagged(index)};
}

}  // namespace plot
