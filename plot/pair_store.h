#pragma once
// Every pair of a report as the panels place it, in the report's order, in
// as few bytes as the picture allows: its three numbers and whether it is
// flagged, 24 bytes and a bit. The pairs are kept in blocks of fixed size,
// so that a store of a million pairs grows without ever holding a second
// copy of itself, as a vector does when it moves to a larger buffer; and the
// traits, which only the scatter places, are let go once it is drawn, so
// that the QQ plot sorts in their room.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace plot {

// A pair as the panels place it.
struct PlotPair {
  double tr_1 = 0, tr_2 = 0, d2 = 0;
  bool flagged = false;
};

class PairStore {
 public:
  // The panels name a pair by a 32-bit index: four bytes for each pair the
  // QQ plot sorts.
  using Index = std::uint32_t;

  void push_back(const PlotPair& pair);
  std::size_t size() const { return size_; }

  // The whole pair: its traits must still be kept.
  PlotPair operator[](std::size_t index) const;
  double d2(std::size_t index) const { return d2_block(index).d2[index % kBlockSize]; }
  bool flagged(std::size_t index) const {
    return d2_block(index).flagged[index % kBlockSize];
  }

  // Frees the traits of every pair; the whole pairs are then out of reach.
  void release_traits() { traits_.clear(); }

  // The whole pairs in order, each as a value.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = PlotPair;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = PlotPair;

    Iterator(const PairStore* store, std::size_t index) : store_(store), index_(index) {}
    PlotPair operator*() const { return (*store_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    const PairStore* store_;
    std::size_t index_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, size_}; }

 private:
  static constexpr std::size_t kBlockSize = std::size_t{1} << 14;
  struct Traits {
    double tr_1, tr_2;
  };
  using TraitBlock = std::array<Traits, kBlockSize>;
  struct D2Block {
    std::array<double, kBlockSize> d2;
    std::bitset<kBlockSize> flagged;
  };

  const D2Block& d2_block(std::size_t index) const { return *d2_[index / kBlockSize]; }

  std::vector<std::unique_ptr<TraitBlock>> traits_;
  std::vector<std::unique_ptr<D2Block>> d2_;
  std::size_t size_ = 0;
};

}  // namespace plot
