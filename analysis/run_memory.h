#pragma once
// The run's memory: its tables and the working arrays of its stages, in one
// reservation of address space from the system (or, for a process that
// screens again and again, one block of the heap: RunMemory::Source).
//
// A screen is short and touches a few megabytes once. Obtained as ordinary
// pages, each first touch of 4 KiB is a fault into the system, and on a
// full study those faults cost as much as the screen itself. The
// reservation is advised for huge pages, so that a handful of faults serve
// the whole run; that is a hint, and where the system keeps no huge pages,
// ordinary ones serve. Pages that no row reaches are never touched, so a
// large capacity costs address space, not memory.

#include <array>
#include <cstddef>
#include <memory_resource>
#include <span>
#include <type_traits>

// AddressSanitizer builds (PEDSCREEN_HEAP_CHECKED) keep large arrays in the
// checked heap rather than in pages of their own, where its checks would not
// reach them.
#if defined(__SANITIZE_ADDRESS__)
#define PEDSCREEN_HEAP_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEDSCREEN_HEAP_CHECKED 1
#endif
#endif

namespace analysis {

inline constexpr std::size_t kHugePage = std::size_t{2} << 20;

// `size` bytes (a multiple of kHugePage) of zeroed memory that starts on a
// huge page and is advised for them; null when the system refuses. Given
// back with munmap.
std::byte* map_huge_pages(std::size_t size);

class RunMemory {
 public:
  // Where a reservation's pages come from. A run of the program maps huge
  // pages, a handful of faults for the whole study. A process that screens
  // again and again (an R session) takes a family study's tables from the
  // heap: freed, the block serves the next screen as it stands, with no
  // fault and no clearing, where fresh pages would be faulted in and zeroed
  // for every call. Tables larger than kLargestHeapBlock (a registry's) are
  // mapped for huge pages all the same: the heap would map them afresh in
  // ordinary pages, a fault for every 4 KiB.
  enum class Source { huge_pages, heap };
  static constexpr std::size_t kLargestHeapBlock = std::size_t{32} << 20;

  explicit RunMemory(Source source = Source::huge_pages) : source_(source) {}
  ~RunMemory();
  RunMemory(const RunMemory&) = delete;
  RunMemory& operator=(const RunMemory&) = delete;

  // Reserves room for tables of `table_bytes` in all (with a little for the
  // alignment of each) and a working area of `work_bytes`. False when the
  // system refuses the address space; nothing is held then.
  //
  // Reserved again for the same room, the memory keeps its pages and hands
  // its tables out afresh: a caller that screens many small pedigrees (the
  // traits of one study) pays the system's faults once rather than for
  // each, which on a family study cost more than its screen. The tables
  // then hold the earlier screen's rows, which no stage reads, as each
  // writes a row before it reads it. For another room the pages go back
  // and a new reservation is made.
  bool reserve(std::size_t table_bytes, std::size_t work_bytes);

  // Takes later reservations from `source`; nothing may be reserved yet.
  void draw_from(Source source);

  // Exchanges the two memories' reservations and sources, for a screen that
  // borrows memory kept by its caller. Neither may have a working area in
  // use.
  void swap(RunMemory& other) noexcept;

  // `rows` rows from the table room, which last as long as the memory. In a
  // fresh reservation of huge pages they are zeroed: every row type is plain
  // data whose zero bytes are its zero values, so the system's zeroed pages
  // serve as they are. In one reserved again, or from the heap, they hold
  // what was there before. Empty when the room is short.
  template <class Row>
  std::span<Row> table(std::size_t rows) {
    static_assert(std::is_trivially_copyable_v<Row> && std::is_aggregate_v<Row>);
    void* start = take_table(rows * sizeof(Row), alignof(Row));
    if (start == nullptr) return {};
    return {static_cast<Row*>(start), rows};
  }

 private:
  friend class WorkArea;

  void* take_table(std::size_t bytes, std::size_t alignment);

  void give_back();

  Source source_;
  bool in_heap_ = false;       // the reservation is a block of the heap
  std::byte* base_ = nullptr;  // the reservation, aligned for a table
  std::size_t size_ = 0;
  std::size_t table_room_ = 0;  // [0, table_room_): tables; the rest: work
  std::size_t tables_used_ = 0;
  bool work_in_use_ = false;
};

// The working arrays of one stage, in the run's working area. They are
// handed out by moving a mark and all given back at once when the stage's
// area goes, so that every stage reuses the pages of the one before. Arrays
// past the end of the area have huge pages of their own when they are large
// (a raised capacity) and come from the heap otherwise. One area at a time.
class WorkArea final : public std::pmr::memory_resource {
 public:
  explicit WorkArea(RunMemory& memory);
  ~WorkArea() override;
  WorkArea(const WorkArea&) = delete;
  WorkArea& operator=(const WorkArea&) = delete;

 private:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
    return this == &other;
  }

  struct OwnPages {
    std::byte* start = nullptr;
    std::size_t size = 0;
  };

  RunMemory& memory_;
  std::byte* start_;
  std::size_t size_;
  std::size_t used_ = 0;
  std::array<OwnPages, 16> own_{};  // large arrays past the area
};

}  // namespace analysis
