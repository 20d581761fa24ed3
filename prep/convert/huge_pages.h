#pragma once
// Room for the few large tables of a conversion (its records and the texts of
// their ids), asked of the system in huge pages where it grants them. Each
// first touch of an ordinary 4 KiB page is a fault into the system, and on
// a virtual machine a fault costs tens of microseconds: a conversion of
// 30,000 records spent most of its time faulting in its tables. Small
// tables come from the ordinary heap, and so does everything in a
// sanitizer build, where the heap's checks matter more.

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "analysis/run_memory.h"

namespace prep {

template <class T>
struct HugePageAllocator {
  using value_type = T;
  // Below this a table is an ordinary allocation: zeroing a huge page costs
  // about as much as faulting in this much memory page by page.
#ifdef PEDSCREEN_HEAP_CHECKED
  static constexpr std::size_t kLeastBytes = SIZE_MAX;
#else
  static constexpr std::size_t kLeastBytes = std::size_t{512} << 10;
#endif

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLeastBytes) return std::allocator<T>{}.allocate(n);
    std::byte* start = analysis::map_huge_pages(mapped_bytes(bytes));
    if (start == nullptr) throw std::bad_alloc();
    return reinterpret_cast<T*>(start);
  }
  void deallocate(T* start, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLeastBytes) return std::allocator<T>{}.deallocate(start, n);
    ::munmap(start, mapped_bytes(bytes));
  }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }

 private:
  static std::size_t mapped_bytes(std::size_t bytes) {
    return (bytes + analysis::kHugePage - 1) / analysis::kHugePage * analysis::kHugePage;
  }
};

using HugeText = std::basic_string<char, std::char_traits<char>, HugePageAllocator<char>>;
template <class T>
using HugeVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace prep
