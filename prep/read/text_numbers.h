#pragma once
// The numbers given to the text ids of one family, 1, 2, ... in order of
// first sight, and the table of texts beneath them (convert finds families
// through it, and R the spellings of its frame's ids).
// A conversion numbers every family of a file in turn, most of
// them a handful of people: the table is cleared between families without
// giving its room back, so that a file of 30,000 records is not 30,000
// rounds of allocating and freeing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace prep {

// Ids are a few characters: FNV-1a costs a few instructions a character,
// where the library's hash costs as much for any short text as for 32 bytes.
inline std::size_t text_hash(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(h ^ (h >> 32));
}

// Texts by their index in the caller's list of them: a flat table of
// indexes, the texts kept by the caller. The families of a file are found
// through one, and the ids of each family through another: a map of
// strings took a node of the heap for every text, and on a study of
// thousands of families the first touch of their pages cost more than the
// lookups.
class TextIndex {
 public:
  // Forgets every text, keeping room for `expected` of them.
  void clear(std::size_t expected) {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    if (slots_.size() == size)
      std::fill(slots_.begin(), slots_.end(), 0);
    else
      slots_.assign(size, 0);
    count_ = 0;
  }

  // The index of `text`, or `next` when it is new (the caller then keeps it
  // as its text `next`); `text_of(k)` gives the text of index k.
  template <class TextOf>
  std::uint32_t find_or_add(std::string_view text, std::uint32_t next,
                            const TextOf& text_of) {
    if (2 * (static_cast<std::size_t>(count_) + 1) > slots_.size()) grow(text_of);
    std::uint32_t& slot = slot_of(text, text_of);
    if (slot == 0) {
      slot = next + 1;
      ++count_;
    }
    return slot - 1;
  }

 private:
  // The slot of `text`, or the empty one where it would go.
  template <class TextOf>
  std::uint32_t& slot_of(std::string_view text, const TextOf& text_of) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = text_hash(text) & mask;
    while (slots_[at] != 0 && text_of(slots_[at] - 1) != text) at = (at + 1) & mask;
    return slots_[at];
  }

  template <class TextOf>
  void grow(const TextOf& text_of) {
    std::vector<std::uint32_t> old(slots_.size() < 16 ? 16 : 2 * slots_.size(), 0);
    old.swap(slots_);
    for (std::uint32_t slot : old)
      if (slot != 0) slot_of(text_of(slot - 1), text_of) = slot;
  }

  std::vector<std::uint32_t> slots_;  // index + 1; 0: empty
  std::uint32_t count_ = 0;
};

class TextNumbers {
 public:
  // Forgets every text, with room for `expected` of them.
  void clear(std::size_t expected) {
    index_.clear(expected);
    texts_.clear();
  }

  // The number of `text`: the next one when it is new.
  int number(std::string_view text) {
    const auto next = static_cast<std::uint32_t>(texts_.size());
    const std::uint32_t found =
        index_.find_or_add(text, next, [this](std::uint32_t k) { return texts_[k]; });
    if (found == next) texts_.push_back(text);
    return static_cast<int>(found) + 1;
  }

 private:
  TextIndex index_;
  std::vector<std::string_view> texts_;  // by number - 1
};

}  // namespace prep
