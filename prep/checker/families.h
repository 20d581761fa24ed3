// The families of a pedigree file, kept compactly as the records stream by,
// and judged once the file is read: sex codes (and whether the person is a
// parent), parents of the wrong sex, persons listed twice, parents who are
// not in their family, families split into several blocks with the sib pairs
// that the split loses, and the sib pairs pedscreen will form.
#pragma once

#include <cstdint>
#include <vector>

#include "prep/checker/messages.h"

namespace prep {

struct PersonRecord {
  std::int32_t fam = 0;
  std::int32_t id = 0;
  std::int32_t fa = 0;  // 0: not known
  std::int32_t mo = 0;
  std::int32_t sex = 0;
  std::uint64_t line = 0;
  bool has_trait = false;  // a trait value that is not missing
  float trait = 0.0f;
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
  // Room for about this many records (0: no estimate), asked for once, so
  // that the tables never move while they grow; memory that no record
  // reaches is never touched.
  explicit FamilyBook(std::uint64_t expected_records = 0);
  // Records in file order.
  void add(const PersonRecord& record);
  // Judges every family and reports through messages. unknown_sex_ok: a
  // person of unknown sex who is nobody's parent is no error (the user
  // screens such people with --unknown-sex-ok).
  FamilyTotals finish(Messages& messages, bool unknown_sex_ok = false);

 private:
  // 24 bytes a record: the line's top bit says whether the trait is there.
  struct Stored {
    std::int32_t id, fa, mo, sex;
    std::uint32_t line_and_trait;
    float trait;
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
  struct Entry {
    Stored rec;
    std::uint32_t block;  // ordinal of the family's block, from 0
  };
  // One family gathered from its blocks, with its members sorted by id.
  struct Gathered {
    std::int32_t fam = 0;
    std::vector<Entry> members;
    std::vector<std::uint32_t> by_id, as_father, as_mother, sibs;
    bool odd_sex = false;  // a sex code other than 1 or 2: children are counted
    std::uint32_t find(std::int32_t id) const;  // first member with the id, or size
  };
  std::uint32_t family_of(std::int32_t fam);
  void grow_index();
  void gather(const Family& family, Gathered& g) const;
  static void judge_duplicates(const Gathered& g, Messages& messages);
  static void judge_parents(Gathered& g, Messages& messages);
  static void judge_sexes(const Gathered& g, bool unknown_sex_ok, Messages& messages);
  struct PairCounts {
    std::uint64_t formed = 0, meant = 0;
    std::uint64_t formed_later = 0;  // in blocks after the family's first
  };
  static PairCounts count_pairs(Gathered& g);
  bool joining_moves_sums() const;
  void judge_blocks(const Family& family, const PairCounts& pairs, bool sums_move,
                    Messages& messages) const;

  std::vector<Stored> stored_;
  std::vector<Block> blocks_;
  std::vector<Family> families_;
  std::vector<std::uint32_t> index_;  // open addressing: family number + 1, 0 free
  std::uint64_t records_ = 0;
  bool full_ = false;  // records are no longer kept
};

}  // namespace prep
