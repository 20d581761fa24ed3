/*
 * Checks RunMemory, whose reserve sets aside room for tables and for a working area, and whose
 * table<T> carves zeroed, 64-byte aligned spans from the table room; and WorkArea, a memory
 * resource over the working area that each stage starts afresh and that turns to the heap when the
 * area has no room.
 */
#include "analysis/run_memory.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/run_state.h"

namespace analysis {
namespace {

bool aligned(const void* p, std::size_t to) {
  return reinterpret_cast<std::uintptr_t>(p) % to == 0;
}

TEST(RunMemory, TablesAreZeroedSeparateAndBounded) {
  RunMemory memory;
  constexpr std::size_t kRecords = 1000, kPairs = 3000;
  ASSERT_TRUE(
      memory.reserve(sizeof(PedigreeRecord) * kRecords + sizeof(SibPair) * kPairs, 4096));
  const std::span<PedigreeRecord> records = memory.table<PedigreeRecord>(kRecords);
  const std::span<SibPair> pairs = memory.table<SibPair>(kPairs);
  ASSERT_EQ(records.size(), kRecords);
  ASSERT_EQ(pairs.size(), kPairs);
  EXPECT_TRUE(aligned(records.data(), 64));
  EXPECT_TRUE(aligned(pairs.data(), 64));
  const std::vector<std::byte> zeros(sizeof(SibPair) * kPairs);
  EXPECT_EQ(std::memcmp(records.data(), zeros.data(), records.size_bytes()), 0);
  EXPECT_EQ(std::memcmp(pairs.data(), zeros.data(), pairs.size_bytes()), 0);
  // Filling one table leaves the other as it was.
  std::memset(static_cast<void*>(records.data()), 0xFF, records.size_bytes());
  EXPECT_EQ(std::memcmp(pairs.data(), zeros.data(), pairs.size_bytes()), 0);
  // The room is spent: a further table does not fit.
  EXPECT_TRUE(memory.table<OutlierEntry>(kPairs).empty());
}

TEST(RunMemory, WithoutAReservationThereAreNoTablesAndWorkComesFromTheHeap) {
  RunMemory memory;
  EXPECT_TRUE(memory.table<PedigreeRecord>(1).empty());
  // With no working area reserved, the vector of 1000 values still gets its storage, from the
  // heap.
  WorkArea work(memory);
  std::pmr::vector<std::int32_t> array(1000, 7, &work);
  EXPECT_EQ(array[999], 7);
}

TEST(RunMemory, EachStageReusesTheWorkingAreaAndSpillsPastIt) {
  RunMemory memory;
  constexpr std::size_t kWork = 64 << 10;
  ASSERT_TRUE(memory.reserve(0, kWork));
  const void* first_stage = nullptr;
  {
    WorkArea work(memory);
    std::pmr::vector<std::int64_t> a(100, &work);
    first_stage = a.data();
    // The newest array given back makes room for the next.
    const void* b_at = nullptr;
    {
      std::pmr::vector<char> b(10, &work);
      b_at = b.data();
    }
    std::pmr::vector<char> c(10, &work);
    EXPECT_EQ(c.data(), b_at);
    void* over_aligned = work.allocate(256, 256);
    EXPECT_TRUE(aligned(over_aligned, 256));
    work.deallocate(over_aligned, 256, 256);
    // Past the area (whatever the system rounded it to): elsewhere, and
    // given back there.
    std::pmr::vector<std::byte> big(std::size_t{64} << 20, &work);
    // big holds 64 MiB, far more than the 64 KiB area, so an address within big.size() bytes after
    // the area's start would mean it was placed inside the area.
    const auto area = reinterpret_cast<std::uintptr_t>(first_stage);
    const auto heap = reinterpret_cast<std::uintptr_t>(big.data());
    EXPECT_TRUE(heap < area || heap >= area + big.size());
  }
  WorkArea next(memory);
  std::pmr::vector<std::int64_t> again(100, &next);
  // A new WorkArea on the same memory starts again at the area's beginning, so the first stage's
  // first address comes back.
  EXPECT_EQ(again.data(), first_stage);
}

}  // namespace
}  // namespace analysis
