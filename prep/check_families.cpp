// Family bookkeeping: the records of each family block are kept compactly in
// file order; at the end each family is gathered from its blocks and judged.
#include "prep/check_families.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace prep {

namespace {

std::string person(std::int32_t fam, std::int32_t id) {
  return "family " + std::to_string(fam) + ", person " + std::to_string(id);
}

std::uint64_t pairs_among(std::uint64_t n) { return n * (n - 1) / 2; }

std::uint32_t hash(std::int32_t fam) {
  return static_cast<std::uint32_t>(fam) * 2654435761u;
}

}  // namespace

namespace {

// Caps the estimate at the number of records that are ever kept, so a large estimate never
// reserves room beyond what add can fill.
std::uint64_t room_for(std::uint64_t records) {
  return records < kMostRecordsJudged ? records : kMostRecordsJudged;
}

}  // namespace

// Each kept record adds at most one stored record, one block and one family, so the reservation
// sizes all three tables for that many records.
FamilyBook::FamilyBook(std::uint64_t expected_records)
    : reserved_(
          expected_records > 0 &&
          memory_.reserve(0, room_for(expected_records) *
                                 (sizeof(Stored) + sizeof(Block) + sizeof(Family)))),
      work_(memory_), stored_(&work_), blocks_(&work_), families_(&work_),
      index_(1024, 0) {
  if (!reserved_) return;  // the tables grow in the heap
  // Each table is reserved to the same capped count; while the records stay within it, none of the
  // three vectors reallocates.
  const auto room = static_cast<std::size_t>(room_for(expected_records));
  stored_.reserve(room);
  blocks_.reserve(room);
  families_.reserve(room);
}

// Rehashes into a table twice the size; sizes stay powers of two (1024 at start), so masking with
// size - 1 picks a slot.
void FamilyBook::grow_index() {
  std::vector<std::uint32_t> bigger(index_.size() * 2, 0);
  const std::size_t mask = bigger.size() - 1;
  // Entries hold a family's index plus one, so 0 marks a free slot and is skipped.
  for (std::uint32_t entry : index_) {
    if (entry == 0) continue;
    std::size_t slot = hash(families_[entry - 1].fam) & mask;
    while (bigger[slot] != 0) slot = (slot + 1) & mask;
    bigger[slot] = entry;
  }
  index_.swap(bigger);
}

// Linear probing: walks from the hashed slot until it finds the family or a free slot, where the
// new family is then placed.
std::uint32_t FamilyBook::family_of(std::int32_t fam) {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = hash(fam) & mask;
  while (index_[slot] != 0) {
    if (families_[index_[slot] - 1].fam == fam) return index_[slot] - 1;
    slot = (slot + 1) & mask;
  }
  // The new family has no blocks yet; add links its first block and sets blocks to 1.
  families_.push_back({fam, UINT32_MAX, UINT32_MAX, 0});
  index_[slot] = static_cast<std::uint32_t>(families_.size());
  // Growing once the table is more than half full keeps free slots, so probing always ends; the
  // returned index is unaffected by the rehash.
  if (families_.size() * 2 > index_.size()) grow_index();
  return static_cast<std::uint32_t>(families_.size() - 1);
}

// Consecutive records of one family form a block. For families 1, 1, 2, 1 the blocks are [0,2) and
// [3,4) for family 1 and [2,3) for family 2, and family 1 counts 2 blocks.
void FamilyBook::add(const PersonRecord& record) {
  // Records are counted even when they are no longer kept, so the totals cover the whole file.
  ++records_;
  if (full_) return;
  // A line above 31 bits would clash with the trait flag in the stored line, so such a record also
  // stops the keeping.
  if (records_ > kMostRecordsJudged || record.line > kLineBits) {
    full_ = true;
    return;
  }
  const bool same_block =
      !blocks_.empty() && families_[blocks_.back().family].fam == record.fam;
  if (!same_block) {
    const std::uint32_t f = family_of(record.fam);
    const auto b = static_cast<std::uint32_t>(blocks_.size());
    const auto at = static_cast<std::uint32_t>(stored_.size());
    blocks_.push_back({f, at, at});
    Family& family = families_[f];
    if (family.first_block == UINT32_MAX) {
      family.first_block = b;
    } else {
      // A later block is chained after the family's last one through next, keeping the family's
      // blocks in file order.
      blocks_[family.last_block].next = b;
      ++family.blocks;
    }
    family.last_block = b;
    if (family.blocks == 0) family.blocks = 1;
  }
  stored_.push_back(
      {record.id, record.fa, record.mo, record.sex,
       static_cast<std::uint32_t>(record.line) | (record.has_trait ? ~kLineBits : 0u)});
  blocks_.back().end = static_cast<std::uint32_t>(stored_.size());
}

FamilyTotals FamilyBook::finish(Messages& messages) {
  FamilyTotals totals;
  totals.records = records_;
  totals.families = families_.size();
  if (full_)
    messages.add(0, Severity::warning, Topic::capacity,
                 "families are judged only in the first " +
                     std::to_string(kMostRecordsJudged) + " records");

  struct Entry {
    Stored rec;
    std::uint32_t block;  // ordinal of the family's block, from 0
  };
  // These buffers are reused across families to avoid reallocating for each one.
  std::vector<Entry> members;
  std::vector<std::uint32_t> by_id, sibs;
  std::vector<std::uint32_t> as_father, as_mother;
  for (const Family& family : families_) {
    members.clear();
    std::uint32_t ordinal = 0;
    // Members are gathered block by block in file order, and each is tagged with its block
    // ordinal, which the sib-pair count needs.
    for (std::uint32_t b = family.first_block; b != UINT32_MAX;
         b = blocks_[b].next, ++ordinal)
      for (std::uint32_t r = blocks_[b].start; r < blocks_[b].end; ++r)
        members.push_back({stored_[r], ordinal});
    const std::int32_t fam = family.fam;
    const auto n = static_cast<std::uint32_t>(members.size());

    // Members by id, file order among equal ids.
    by_id.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) by_id[k] = k;
    // Ties on id are broken by position, so the first of equal ids is the one earliest in the
    // file; the duplicate check and find rely on this.
    std::sort(by_id.begin(), by_id.end(), [&](std::uint32_t a, std::uint32_t b) {
      return members[a].rec.id != members[b].rec.id
                 ? members[a].rec.id < members[b].rec.id
                 : a < b;
    });
    // The first member with an id, or n.
    auto find = [&](std::int32_t id) -> std::uint32_t {
      auto it = std::lower_bound(
          by_id.begin(), by_id.end(), id,
          [&](std::uint32_t k, std::int32_t v) { return members[k].rec.id < v; });
      // Answers n when the id is absent, which callers test as "not in the family".
      return it != by_id.end() && members[*it].rec.id == id ? *it : n;
    };

    // Persons listed twice: every later listing against the first.
    for (std::uint32_t k = 1; k < n; ++k) {
      const Stored& first = members[by_id[k - 1]].rec;
      const Stored& again = members[by_id[k]].rec;
      if (first.id != again.id) continue;
      std::uint32_t j = k - 1;
      while (j > 0 && members[by_id[j - 1]].rec.id == again.id) --j;
      messages.add(again.line(), Severity::error, Topic::duplicate,
                   person(fam, again.id) + " is listed twice (also on line " +
                       std::to_string(members[by_id[j]].rec.line()) +
                       "); pedscreen stops on it");
      messages.note_stop(again.line());
    }

    // Parents: present, of the right sex; children counted per parent.
    // Children per parent are counted only for a family with a sex code
    // other than 1 or 2, whose message says whether that person is a parent.
    bool odd_sex = false;
    // The tallies are filled only when the sex loop below will read them, and that loop reads them
    // only for members whose code is neither 1 nor 2.
    for (std::uint32_t k = 0; k < n && !odd_sex; ++k)
      odd_sex = members[k].rec.sex != 1 && members[k].rec.sex != 2;
    if (odd_sex) {
      as_father.assign(n, 0);
      as_mother.assign(n, 0);
    }
    for (std::uint32_t k = 0; k < n; ++k) {
      const Stored& child = members[k].rec;
      for (int role = 0; role < 2; ++role) {
        const std::int32_t parent = role == 0 ? child.fa : child.mo;
        if (parent == 0) continue;
        const char* role_name = role == 0 ? "father" : "mother";
        const std::uint32_t p = find(parent);
        // An absent parent is only a warning; the sex check for that role is skipped.
        if (p == n) {
          messages.add(child.line(), Severity::warning, Topic::absent_parent,
                       person(fam, child.id) + ": " + role_name + " " +
                           std::to_string(parent) + " is not in the family");
          continue;
        }
        // The tally goes to the parent's first listing, which is where the sex loop looks it up.
        if (odd_sex) (role == 0 ? as_father : as_mother)[p] += 1;
        const std::int32_t wrong = role == 0 ? 2 : 1;
        // Every listing of the parent counts, as in pedscreen's own check.
        auto it = std::lower_bound(
            by_id.begin(), by_id.end(), parent,
            [&](std::uint32_t x, std::int32_t v) { return members[x].rec.id < v; });
        for (; it != by_id.end() && members[*it].rec.id == parent; ++it) {
          const Stored& listed = members[*it].rec;
          // A father listed with sex 2, or a mother with sex 1, is an error; a parent listed twice
          // with the wrong sex yields one error per listing.
          if (listed.sex != wrong) continue;
          messages.add(child.line(), Severity::error, Topic::role,
                       person(fam, child.id) + ": " + role_name + " " +
                           std::to_string(parent) + " is " +
                           (wrong == 1 ? "male" : "female") + " on line " +
                           std::to_string(listed.line()) + "; pedscreen stops on it");
          messages.note_stop(child.line());
        }
      }
    }

    // Sex codes other than 1 and 2, and whether the person is a parent.
    for (std::uint32_t k = 0; k < n; ++k) {
      const Stored& rec = members[k].rec;
      if (rec.sex == 1 || rec.sex == 2) continue;
      const std::uint32_t first = find(rec.id);
      std::string role;
      if (as_father[first] > 0 && as_mother[first] > 0)
        role = "is named both as a father and as a mother";
      else if (as_father[first] > 0)
        role = "is the father of " + std::to_string(as_father[first]) +
               " in the family, so 1 is meant";
      else if (as_mother[first] > 0)
        role = "is the mother of " + std::to_string(as_mother[first]) +
               " in the family, so 2 is meant";
      else
        role = "is nobody's parent";
      messages.add(rec.line(), Severity::error, Topic::sex,
                   person(fam, rec.id) + ": sex " + std::to_string(rec.sex) +
                       "; pedscreen stops on any code but 1 or 2. This person " + role);
      messages.note_stop(rec.line());
    }

    // Sib pairs: records with a known father and a trait, grouped by their
    // parents; pedscreen pairs them only inside one block.
    sibs.clear();
    // Only records with a known father and a present trait can pair; the mother is part of the
    // grouping key even when it is 0.
    for (std::uint32_t k = 0; k < n; ++k)
      if (members[k].rec.fa != 0 && members[k].rec.has_trait()) sibs.push_back(k);
    // Sorting by father, mother, then block makes each sibship contiguous and, inside it, each
    // block contiguous.
    std::sort(sibs.begin(), sibs.end(), [&](std::uint32_t a, std::uint32_t b) {
      const Entry& x = members[a];
      const Entry& y = members[b];
      if (x.rec.fa != y.rec.fa) return x.rec.fa < y.rec.fa;
      if (x.rec.mo != y.rec.mo) return x.rec.mo < y.rec.mo;
      return x.block < y.block;
    });
    std::uint64_t formed = 0, meant = 0;
    for (std::size_t g = 0; g < sibs.size();) {
      std::size_t end = g;
      while (end < sibs.size() && members[sibs[end]].rec.fa == members[sibs[g]].rec.fa &&
             members[sibs[end]].rec.mo == members[sibs[g]].rec.mo)
        ++end;
      // Meant counts every pair in the sibship, formed only pairs within one block. Three sibs,
      // two in block 0 and one in block 1, give meant 3 and formed 1.
      meant += pairs_among(end - g);
      for (std::size_t b = g; b < end;) {
        std::size_t block_end = b;
        while (block_end < end &&
               members[sibs[block_end]].block == members[sibs[b]].block)
          ++block_end;
        formed += pairs_among(block_end - b);
        b = block_end;
      }
      g = end;
    }
    totals.pairs_formed += formed;
    totals.pairs_meant += meant;

    // The message sits on the first line of the second block, where the split becomes visible. It
    // is an error only when the split loses pairs.
    if (family.blocks > 1) {
      const Block& second = blocks_[blocks_[family.first_block].next];
      const std::uint64_t line = stored_[second.start].line();
      const std::uint64_t first_line = stored_[blocks_[family.first_block].start].line();
      std::string text =
          "family " + std::to_string(fam) + " is in " + std::to_string(family.blocks) +
          " separate blocks (it began on line " + std::to_string(first_line) +
          "); pedscreen forms sib pairs only " + "inside a block";
      if (meant > formed) {
        text += " and loses " + std::to_string(meant - formed) + " of its " +
                std::to_string(meant) + " pairs. Keep each family's records together";
        messages.add(line, Severity::error, Topic::split_family, text);
      } else {
        text += "; no pair is lost here";
        messages.add(line, Severity::warning, Topic::split_family, text);
      }
    }
  }
  return totals;
}

}  // namespace prep
