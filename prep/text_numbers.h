#pragma once
// The numbers given to the text ids of one family, 1, 2, ... in order of
// first sight. A conversion numbers every family of a file in turn, most of
// them a handful of people: the table is cleared between families without
// giving its room back, so that a file of 30,000 records is not 30,000
// rounds of allocating and freeing.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace prep {

class TextNumbers {
 public:
  // Forgets every text, with room for `expected` of them.
  void clear(std::size_t expected) {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    if (slots_.size() == size)
      std::fill(slots_.begin(), slots_.end(), Slot{});
    else
      slots_.assign(size, Slot{});
    count_ = 0;
  }

  // The number of `text`: the next one when it is new.
  int number(std::string_view text) {
    if (2 * (static_cast<std::size_t>(count_) + 1) > slots_.size()) grow();
    Slot& slot = slot_of(text);
    if (slot.number == 0) slot = {text, ++count_};
    return slot.number;
  }

 private:
  struct Slot {
    std::string_view text;
    int number = 0;  // 0: empty
  };

  // The slot of `text`, or the empty one where it would go.
  Slot& slot_of(std::string_view text) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = std::hash<std::string_view>{}(text)&mask;
    while (slots_[at].number != 0 && slots_[at].text != text) at = (at + 1) & mask;
    return slots_[at];
  }

  void grow() {
    std::vector<Slot> old(slots_.size() < 16 ? 16 : 2 * slots_.size());
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.number != 0) slot_of(slot.text) = slot;
  }

  std::vector<Slot> slots_;
  int count_ = 0;
};

}  // namespace prep
