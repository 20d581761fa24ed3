#pragma once
// Room for the few large tables of a conversion (its records and the texts of
// their ids), asked of the system in huge pages where it grants them. A file
// of millions of records then fills its tables without hundreds of
// thousands of page faults, which took a third of such a conversion's time.
// Small tables come from the ordinary heap.

#include <sys/mman.h>

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace prep {

template <class T>
struct HugePageAllocator {
  using value_type = T;
  // Below this a table is an ordinary allocation.
  static constexpr std::size_t kLeastBytes = std::size_t{4} << 20;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLeastBytes) return std::allocator<T>{}.allocate(n);
    void* start = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) throw std::bad_alloc();
    ::madvise(start, bytes, MADV_HUGEPAGE);  // a hint; refused, ordinary pages serve
    return static_cast<T*>(start);
  }
  void deallocate(T* start, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLeastBytes) return std::allocator<T>{}.deallocate(start, n);
    ::munmap(start, bytes);
  }
  template <class U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
};

using HugeText = std::basic_string<char, std::char_traits<char>, HugePageAllocator<char>>;
template <class T>
using HugeVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace prep
