// The families of a pedigree file, kept compactly as the records stream by,
// and judged once the file is read: sex codes (and whether the person is a
// parent), parents of the wrong sex, persons listed twice, parents who are
// not in their family, families split into several blocks with the sib pairs
// that the split loses, and the sib pairs pedscreen will form.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "analysis/run_memory.h"
#include "prep/check_messages.h"

namespace prep {

struct PersonRecord {
  std::int32_t fam = 0;
  std::int32_t id = 0;
  std::int32_t fa = 0;  // 0: not known
  std::int32_t mo = 0;
  std::int32_t sex = 0;
  std::uint64_t line = 0;
  bool has_trait = false;  // a trait value that is not missing
};

struct FamilyTotals {
  std::uint64_t records = 0;
  std::uint64_t families = 0;
  // Sib pairs pedscreen forms (inside each block of a family) and the pairs
  // the file means (inside each family).
  std::uint64_t pairs_formed = 0;
  std::uint64_t pairs_meant = 0;
};

// Families are judged up to this many records (a little more than the largest
// build of pedscreen holds); the records beyond are only counted.
inline constexpr std::uint64_t kMostRecordsJudged = 12'000'000;

class FamilyBook {
 public:
  // Room for about this many records (0: no estimate), asked for once: the
  // tables then never move while they grow, and they sit in huge pages, as
  // pedscreen's tables do (analysis/run_memory.h). Memory that no record
  // reaches is never touched.
  explicit FamilyBook(std::uint64_t expected_records = 0);
  // Records in file order.
  void add(const PersonRecord& record);
  // Judges every family and reports through messages.
  FamilyTotals finish(Messages& messages);

 private:
  // 20 bytes a record: the line's top bit says whether the trait is there.
  struct Stored {
    std::int32_t id, fa, mo, sex;
    std::uint32_t line_and_trait;
    std::uint32_t line() const { return line_and_trait & kLineBits; }
    bool has_trait() const { return (line_and_trait & ~kLineBits) != 0; }
  };
  static constexpr std::uint32_t kLineBits = 0x7FFFFFFFu;
  struct Block {
    std::uint32_t family;
    std::uint32_t start, end;         // stored records [start, end)
    std::uint32_t next = UINT32_MAX;  // next block of the same family
  };
  struct Family {
    std::int32_t fam;
    std::uint32_t first_block, last_block;
    std::uint32_t blocks = 1;
  };
  std::uint32_t family_of(std::int32_t fam);
  void grow_index();

  analysis::RunMemory memory_;
  bool reserved_;  // set between the two: the area sees the reservation
  analysis::WorkArea work_;
  std::pmr::vector<Stored> stored_;
  std::pmr::vector<Block> blocks_;
  std::pmr::vector<Family> families_;
  std::vector<std::uint32_t> index_;  // open addressing: family number + 1, 0 free
  std::uint64_t records_ = 0;
  bool full_ = false;  // records are no longer kept
};

}  // namespace prep
