// The run's memory: one reservation advised for huge pages, its table room
// handed out once, its working area afresh to each stage.
#include "analysis/run_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "recordio/assertion.h"

// Under AddressSanitizer the rooms are kept poisoned except for what has
// been handed out, with a gap after each working array, so that a stage
// reading past its arrays is caught as it would be in the heap.
#ifdef PEDSCREEN_HEAP_CHECKED
#include <sanitizer/asan_interface.h>
#define POISON(start, bytes) ASAN_POISON_MEMORY_REGION(start, bytes)
#define UNPOISON(start, bytes) ASAN_UNPOISON_MEMORY_REGION(start, bytes)
constexpr std::size_t kGap = 32;
constexpr bool kOwnPages = false;  // large arrays too stay in the checked heap
#else
#define POISON(start, bytes) ((void)(start), (void)(bytes))
#define UNPOISON(start, bytes) ((void)(start), (void)(bytes))
constexpr std::size_t kGap = 0;
constexpr bool kOwnPages = true;
#endif

namespace analysis {

namespace {

// Each table starts on a cache line of its own.
constexpr std::size_t kTableAlignment = 64;
constexpr std::size_t kTableCount = 3;

std::size_t round_up(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

}  // namespace

// One huge page more is asked for, so that the start can be aligned; the
// ends around the aligned part go straight back.
std::byte* map_huge_pages(std::size_t size) {
  void* mapped = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto first = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = round_up(first, kHugePage);
  if (aligned > first) ::munmap(mapped, aligned - first);
  const std::uintptr_t tail = first + size + kHugePage - (aligned + size);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + size), tail);
  auto* const start = reinterpret_cast<std::byte*>(aligned);
  ::madvise(start, size, MADV_HUGEPAGE);  // a hint; refused, ordinary pages serve
  return start;
}

RunMemory::~RunMemory() { give_back(); }

void RunMemory::give_back() {
  if (base_ == nullptr) return;
  if (in_heap_) {
    std::free(base_);
  } else {
    ::munmap(base_, size_);
  }
  base_ = nullptr;
  size_ = 0;
}

void RunMemory::draw_from(Source source) {
  PEDSCREEN_ASSERT(base_ == nullptr);
  source_ = source;
}

bool RunMemory::reserve(std::size_t table_bytes, std::size_t work_bytes) {
  PEDSCREEN_ASSERT(!work_in_use_);
  const std::size_t table_room =
      round_up(table_bytes + kTableCount * kTableAlignment, kTableAlignment);
  const std::size_t size = round_up(table_room + work_bytes, kHugePage);
  tables_used_ = 0;
  if (base_ != nullptr) {
    if (size == size_ && table_room == table_room_) {
      POISON(base_, size_);
      return true;
    }
    give_back();
  }
  // The heap's block is aligned as the tables' offsets assume.
  in_heap_ = source_ == Source::heap && size <= kLargestHeapBlock;
  base_ = in_heap_ ? static_cast<std::byte*>(std::aligned_alloc(kTableAlignment, size))
                   : map_huge_pages(size);
  if (base_ == nullptr) return false;
  size_ = size;
  table_room_ = table_room;
  POISON(base_, size_);
  return true;
}

void RunMemory::swap(RunMemory& other) noexcept {
  PEDSCREEN_ASSERT(!work_in_use_ && !other.work_in_use_);
  std::swap(source_, other.source_);
  std::swap(in_heap_, other.in_heap_);
  std::swap(base_, other.base_);
  std::swap(size_, other.size_);
  std::swap(table_room_, other.table_room_);
  std::swap(tables_used_, other.tables_used_);
}

void* RunMemory::take_table(std::size_t bytes, std::size_t alignment) {
  const std::size_t start =
      round_up(tables_used_, alignment > kTableAlignment ? alignment : kTableAlignment);
  if (base_ == nullptr || start > table_room_ || bytes > table_room_ - start)
    return nullptr;
  tables_used_ = start + bytes;
  UNPOISON(base_ + start, bytes);
  return base_ + start;
}

WorkArea::WorkArea(RunMemory& memory)
    : memory_(memory),
      start_(memory.base_ == nullptr ? nullptr : memory.base_ + memory.table_room_),
      size_(memory.base_ == nullptr ? 0 : memory.size_ - memory.table_room_) {
  PEDSCREEN_ASSERT(!memory.work_in_use_);
  memory_.work_in_use_ = true;
}

WorkArea::~WorkArea() {
  for (const OwnPages& own : own_)
    if (own.start != nullptr) ::munmap(own.start, own.size);
  POISON(start_, used_);
  memory_.work_in_use_ = false;
}

void* WorkArea::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (start_ != nullptr) {
    const auto area = reinterpret_cast<std::uintptr_t>(start_);
    const std::size_t offset =
        round_up(area + used_, alignment < 16 ? 16 : alignment) - area;
    if (offset <= size_ && bytes + kGap <= size_ - offset) {
      used_ = offset + bytes + kGap;
      UNPOISON(start_ + offset, bytes);
      return start_ + offset;
    }
  }
  // Past the area: the large arrays (a raised capacity) in huge pages of
  // their own, the rest from the heap, which also reports storage that
  // cannot be obtained.
  if (kOwnPages && bytes >= kHugePage && alignment <= kHugePage) {
    for (OwnPages& own : own_) {
      if (own.start != nullptr) continue;
      own.size = round_up(bytes, kHugePage);
      own.start = map_huge_pages(own.size);
      if (own.start != nullptr) return own.start;
      break;
    }
  }
  return std::pmr::new_delete_resource()->allocate(bytes, alignment);
}

void WorkArea::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
  auto* const at = static_cast<std::byte*>(p);
  const auto address = reinterpret_cast<std::uintptr_t>(p);
  const auto area = reinterpret_cast<std::uintptr_t>(start_);
  if (start_ != nullptr && address >= area && address - area < size_) {
    POISON(at, bytes);
    // The newest array given back makes room for the next one.
    if (at + bytes + kGap == start_ + used_)
      used_ = static_cast<std::size_t>(at - start_);
    return;
  }
  for (OwnPages& own : own_) {
    if (own.start != p) continue;
    ::munmap(own.start, own.size);
    own.start = nullptr;
    return;
  }
  std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
}

}  // namespace analysis
