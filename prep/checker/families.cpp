// Family bookkeeping: the records of each family block are kept compactly in
// file order; at the end each family is gathered from its blocks and judged.
#include "prep/checker/families.h"

#include "analysis/trait_summary.h"
#include "prep/read/roles.h"

#include <algorithm>
#include <limits>
#include <cstdint>
#include <string>

namespace prep {

namespace {

// Builds a person's name for a message by handing the family and individual numbers, as decimal
// text, to person_name with the naming the messages use.
std::string person(const Messages& messages, std::int32_t fam, std::int32_t id) {
  return person_name(messages.naming(), std::to_string(fam), std::to_string(id));
}

// Like person, but names a parent only by its id, through id_name, for the "father 12 is not in
// the family" kind of text.
std::string parent_id(const Messages& messages, std::int32_t fam, std::int32_t id) {
  return id_name(messages.naming(), std::to_string(fam), std::to_string(id));
}

// Sib pairs among n records. For example, 4 sibs give 4*3/2 = 6 pairs, and 1 gives 0. For n = 0, n
// - 1 wraps around, but the product with 0 is still 0.
std::uint64_t pairs_among(std::uint64_t n) { return n * (n - 1) / 2; }

// Multiplies the family number as unsigned 32-bit, so it wraps modulo 2^32. Callers keep only the
// low bits through a power-of-two mask.
std::uint32_t hash(std::int32_t fam) {
  return static_cast<std::uint32_t>(fam) * 2654435761u;
}

}  // namespace

namespace {

// Caps the reservation at kMostRecordsJudged, since no more records are ever stored. For example,
// an estimate of 30,000,000 reserves room for 12,000,000.
std::uint64_t room_for(std::uint64_t records) {
  return records < kMostRecordsJudged ? records : kMostRecordsJudged;
}

}  // namespace

// index_ starts at 1024 slots, a power of two, because slots are picked with size - 1 as a bit
// mask. An estimate of 0 reserves nothing and the vectors grow as needed.
FamilyBook::FamilyBook(std::uint64_t expected_records) : index_(1024, 0) {
  const auto room = static_cast<std::size_t>(room_for(expected_records));
  stored_.reserve(room);
  blocks_.reserve(room);
  families_.reserve(room);
}

// Doubles the table and reinserts every used slot with the same linear probing. Entries hold
// family position + 1, so positions in families_ stay valid across the move.
void FamilyBook::grow_index() {
  std::vector<std::uint32_t> bigger(index_.size() * 2, 0);
  const std::size_t mask = bigger.size() - 1;
  for (std::uint32_t entry : index_) {
    if (entry == 0) continue;
    // Rehashes by the family's own number, which is not kept in the index itself.
    std::size_t slot = hash(families_[entry - 1].fam) & mask;
    while (bigger[slot] != 0) slot = (slot + 1) & mask;
    bigger[slot] = entry;
  }
  index_.swap(bigger);
}

// Finds the family's position in families_, or appends it. A new family starts with no blocks
// (first and last UINT32_MAX, count 0), and add links its first block. The table is doubled once
// more than half its slots are used, which keeps a free slot for the probe loop to stop on. For
// example, the 513th family in 1024 slots gives 1026 > 1024 and the table grows to 2048.
std::uint32_t FamilyBook::family_of(std::int32_t fam) {
  const std::size_t mask = index_.size() - 1;
  std::size_t slot = hash(fam) & mask;
  while (index_[slot] != 0) {
    if (families_[index_[slot] - 1].fam == fam) return index_[slot] - 1;
    slot = (slot + 1) & mask;
  }
  families_.push_back({fam, UINT32_MAX, UINT32_MAX, 0});
  index_[slot] = static_cast<std::uint32_t>(families_.size());
  // Growth comes after the slot is written, and the returned position does not depend on the index
  // layout.
  if (families_.size() * 2 > index_.size()) grow_index();
  return static_cast<std::uint32_t>(families_.size() - 1);
}

// Counts every record but stores it only while full_ is unset. Storing ends for good at the first
// record past kMostRecordsJudged, or at a line number that needs the top bit, which carries the
// trait flag. Later records still raise records_.
void FamilyBook::add(const PersonRecord& record) {
  ++records_;
  if (full_) return;
  if (records_ > kMostRecordsJudged || record.line > kLineBits) {
    full_ = true;
    return;
  }
  // Consecutive records of one family extend the current block. A family that comes back after
  // another family starts a new block.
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
      blocks_[family.last_block].next = b;
      ++family.blocks;
    }
    family.last_block = b;
    // A family just made by family_of has count 0, and this sets it to 1. A family seen before was
    // already raised from 1 by the increment above.
    if (family.blocks == 0) family.blocks = 1;
  }
  // Packs the line with the trait flag in bit 31, which the check against kLineBits above leaves
  // free.
  stored_.push_back(
      {record.id, record.fa, record.mo, record.sex,
       static_cast<std::uint32_t>(record.line) | (record.has_trait ? ~kLineBits : 0u),
       record.trait});
  blocks_.back().end = static_cast<std::uint32_t>(stored_.size());
}

// by_id is sorted by id and then by gathered position, so lower_bound lands on the earliest
// listing of the id. members.size() means the id is absent.
std::uint32_t FamilyBook::Gathered::find(std::int32_t id) const {
  const auto n = static_cast<std::uint32_t>(members.size());
  auto it = std::lower_bound(
      by_id.begin(), by_id.end(), id,
      [&](std::uint32_t k, std::int32_t v) { return members[k].rec.id < v; });
  return it != by_id.end() && members[*it].rec.id == id ? *it : n;
}

// Concatenates the family's blocks in chain order, which is file order, tagging each record with
// its block's ordinal. g is reused across families, so its vectors keep their capacity.
void FamilyBook::gather(const Family& family, Gathered& g) const {
  g.fam = family.fam;
  g.members.clear();
  std::uint32_t ordinal = 0;
  for (std::uint32_t b = family.first_block; b != UINT32_MAX;
       b = blocks_[b].next, ++ordinal)
    for (std::uint32_t r = blocks_[b].start; r < blocks_[b].end; ++r)
      g.members.push_back({stored_[r], ordinal});
  // Members by id, file order among equal ids.
  const auto n = static_cast<std::uint32_t>(g.members.size());
  // The position tie-break keeps repeated ids in file order, which find and judge_duplicates rely
  // on to name the first listing.
  g.by_id.resize(n);
  for (std::uint32_t k = 0; k < n; ++k) g.by_id[k] = k;
  std::sort(g.by_id.begin(), g.by_id.end(), [&](std::uint32_t a, std::uint32_t b) {
    return g.members[a].rec.id != g.members[b].rec.id
               ? g.members[a].rec.id < g.members[b].rec.id
               : a < b;
  });
  // Children per parent are counted only for a family with a sex code other
  // than 1 or 2, whose message says whether that person is a parent.
  g.odd_sex = false;
  // as_father and as_mother are sized only for a family with an odd sex code. judge_parents counts
  // and judge_sexes reads them only in that case.
  for (const Entry& entry : g.members)
    g.odd_sex = g.odd_sex || (entry.rec.sex != 1 && entry.rec.sex != 2);
  if (g.odd_sex) {
    g.as_father.assign(n, 0);
    g.as_mother.assign(n, 0);
  }
}

// Persons listed twice: every later listing against the first.
void FamilyBook::judge_duplicates(const Gathered& g, Messages& messages) {
  const std::vector<std::uint32_t>& by_id = g.by_id;
  for (std::uint32_t k = 1; k < by_id.size(); ++k) {
    const Stored& again = g.members[by_id[k]].rec;
    if (g.members[by_id[k - 1]].rec.id != again.id) continue;
    std::uint32_t j = k - 1;
    while (j > 0 && g.members[by_id[j - 1]].rec.id == again.id) --j;
    messages.add(again.line(), Severity::error, Topic::duplicate,
                 person(messages, g.fam, again.id) + " is listed twice (also on " +
                     line_name(messages.naming(), g.members[by_id[j]].rec.line()) +
                     "); pedscreen stops on it",
                 Column::individual);
    messages.note_stop(again.line());
  }
}

// Parents: present, of the right sex; children counted per parent.
void FamilyBook::judge_parents(Gathered& g, Messages& messages) {
  // Parent 0 means not known and is skipped. A parent id with no listing in the family is only a
  // warning.
  const auto n = static_cast<std::uint32_t>(g.members.size());
  for (std::uint32_t k = 0; k < n; ++k) {
    const Stored& child = g.members[k].rec;
    for (int role = 0; role < 2; ++role) {
      const std::int32_t parent = role == 0 ? child.fa : child.mo;
      if (parent == 0) continue;
      const char* parent_role = role_name(kFather + role);
      const Column column = role == 0 ? Column::father : Column::mother;
      const std::uint32_t p = g.find(parent);
      if (p == n) {
        messages.add(child.line(), Severity::warning, Topic::absent_parent,
                     person(messages, g.fam, child.id) + ": " + parent_role + " " +
                         parent_id(messages, g.fam, parent) + " is not in the family",
                     column);
        continue;
      }
      // Children are counted at the parent's first listing, the index that find returns and
      // judge_sexes reads.
      if (g.odd_sex) (role == 0 ? g.as_father : g.as_mother)[p] += 1;
      // A father is wrong when listed with sex 2, and a mother when listed with sex 1. Every
      // listing with the wrong code gives its own error on the child's line.
      const std::int32_t wrong = role == 0 ? 2 : 1;
      // Every listing of the parent counts, as in pedscreen's own check.
      auto it = std::lower_bound(
          g.by_id.begin(), g.by_id.end(), parent,
          [&](std::uint32_t x, std::int32_t v) { return g.members[x].rec.id < v; });
      for (; it != g.by_id.end() && g.members[*it].rec.id == parent; ++it) {
        const Stored& listed = g.members[*it].rec;
        if (listed.sex != wrong) continue;
        messages.add(child.line(), Severity::error, Topic::role,
                     person(messages, g.fam, child.id) + ": " + parent_role + " " +
                         parent_id(messages, g.fam, parent) + " is " +
                         (wrong == 1 ? "male" : "female") + " on " +
                         line_name(messages.naming(), listed.line()) +
                         "; pedscreen stops on it",
                     column);
        messages.note_stop(child.line());
      }
    }
  }
}

// Sex codes other than 1 and 2, and whether the person is a parent.
void FamilyBook::judge_sexes(const Gathered& g, bool unknown_sex_ok, Messages& messages) {
  // Needs judge_parents to have run on the same gathered family, because it reads the child counts
  // it made.
  for (const Entry& entry : g.members) {
    const Stored& rec = entry.rec;
    if (rec.sex == 1 || rec.sex == 2) continue;
    const std::uint32_t first = g.find(rec.id);
    const std::uint32_t fathered = g.as_father[first], mothered = g.as_mother[first];
    // Only a person who is nobody's parent can be let off, and only when unknown_sex_ok is set.
    if (fathered == 0 && mothered == 0 && unknown_sex_ok) continue;
    std::string role;
    if (fathered > 0 && mothered > 0)
      role = "is named both as a father and as a mother";
    else if (fathered > 0)
      role = "is the father of " + std::to_string(fathered) +
             " in the family, so 1 is meant";
    else if (mothered > 0)
      role = "is the mother of " + std::to_string(mothered) +
             " in the family, so 2 is meant";
    else
      role = "is nobody's parent (" + messages.advice().unknown_sex_ok +
             " screens such people)";
    messages.add(rec.line(), Severity::error, Topic::sex,
                 person(messages, g.fam, rec.id) + ": " +
                     sex_words(messages.advice(), rec.line(), rec.sex) +
                     "; pedscreen stops on any code but 1 or 2. This person " + role,
                 Column::sex);
    messages.note_stop(rec.line());
  }
}

// Sib pairs: records with a known father and a trait, grouped by their
// parents; pedscreen pairs them only inside one block.
FamilyBook::PairCounts FamilyBook::count_pairs(Gathered& g) {
  // Sibs are members with a known father and a trait value, sorted by father, mother and block. A
  // mother of 0 groups like any other value. Each run of equal parents adds its pairs to meant,
  // and each block inside the run adds to formed. For example, parents (3, 4) with two sibs in
  // block 0 and one in block 1 give meant 3 and formed 1. With two in block 1 instead,
  // formed_later gains 1.
  PairCounts counts;
  std::vector<std::uint32_t>& sibs = g.sibs;
  sibs.clear();
  for (std::uint32_t k = 0; k < g.members.size(); ++k)
    if (g.members[k].rec.fa != 0 && g.members[k].rec.has_trait()) sibs.push_back(k);
  const auto& m = g.members;
  std::sort(sibs.begin(), sibs.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (m[a].rec.fa != m[b].rec.fa) return m[a].rec.fa < m[b].rec.fa;
    if (m[a].rec.mo != m[b].rec.mo) return m[a].rec.mo < m[b].rec.mo;
    return m[a].block < m[b].block;
  });
  for (std::size_t start = 0, end = 0; start < sibs.size(); start = end) {
    while (end < sibs.size() && m[sibs[end]].rec.fa == m[sibs[start]].rec.fa &&
           m[sibs[end]].rec.mo == m[sibs[start]].rec.mo)
      ++end;
    counts.meant += pairs_among(end - start);
    for (std::size_t b = start, block_end = start; b < end; b = block_end) {
      while (block_end < end && m[sibs[block_end]].block == m[sibs[b]].block) ++block_end;
      const std::uint64_t formed = pairs_among(block_end - b);
      counts.formed += formed;
      if (m[sibs[b]].block > 0) counts.formed_later += formed;
    }
  }
  return counts;
}

// Whether pedscreen's 4-byte sums of the trait come out otherwise when each
// family's blocks stand together, as convert writes them, than in file order.
bool FamilyBook::joining_moves_sums() const {
  // Sums the stored traits twice with pedscreen's accumulator, once in file order and once family
  // by family. Any difference in Mean or Var means the joined file prints other digits. Both sums
  // are given the same NaN as third argument.
  analysis::FloatSumAccumulator in_file, joined;
  const float take_all = std::numeric_limits<float>::quiet_NaN();
  for (const Stored& rec : stored_)
    if (rec.has_trait()) analysis::add_trait_value(in_file, rec.trait, take_all);
  for (const Family& family : families_)
    for (std::uint32_t b = family.first_block; b != UINT32_MAX; b = blocks_[b].next)
      for (std::uint32_t k = blocks_[b].start; k < blocks_[b].end; ++k)
        if (stored_[k].has_trait())
          analysis::add_trait_value(joined, stored_[k].trait, take_all);
  const analysis::TraitSummary a = analysis::finish_trait_summary(in_file);
  const analysis::TraitSummary b = analysis::finish_trait_summary(joined);
  return !(a.Mean == b.Mean && a.Var == b.Var);
}

void FamilyBook::judge_blocks(const Family& family, const PairCounts& pairs,
                              bool sums_move, Messages& messages) const {
  // Only a family in several blocks is judged. The message goes on the first line of its second
  // block.
  if (family.blocks <= 1) return;
  const std::uint32_t second_block = blocks_[family.first_block].next;
  const std::uint64_t line = stored_[blocks_[second_block].start].line();
  const std::uint64_t first_line = stored_[blocks_[family.first_block].start].line();
  const Naming* naming = messages.naming();
  std::string text = family_name(naming, std::to_string(family.fam)) + " is in " +
                     std::to_string(family.blocks) + " separate blocks (it began on " +
                     line_name(naming, first_line) +
                     "); pedscreen forms sib pairs only inside a block";
  // pedscreen sums the trait and the pairs in 4-byte reals in file order; in
  // the joined family convert writes, a later block's measures and pairs
  // come earlier, and the last digits of the screen may move with them.
  bool measured_later = false;
  // Stops looking once any record after the first block has a trait value.
  for (std::uint32_t b = second_block; b != UINT32_MAX; b = blocks_[b].next)
    for (std::uint32_t k = blocks_[b].start; k < blocks_[b].end && !measured_later; ++k)
      measured_later = stored_[k].has_trait();
  // Lost pairs are an error. For example, meant 3 and formed 1 give "loses 2 of its 3 pairs".
  if (pairs.meant > pairs.formed) {
    text += " and loses " + std::to_string(pairs.meant - pairs.formed) + " of its " +
            std::to_string(pairs.meant) + " pairs. Keep each family's records together";
    messages.add(line, Severity::error, Topic::split_family, text, Column::family);
  } else if (pairs.formed_later > 0 || (measured_later && sums_move)) {
    text +=
        "; no pair is lost, but pedscreen's 4-byte sums follow the file's order, so "
        "the screen of the joined family pedscreen-prep convert writes differs in its "
        "last digits. Keep each family's records together";
    messages.add(line, Severity::error, Topic::split_family, text, Column::family);
  } else {
    text += "; no pair is lost here";
    messages.add(line, Severity::warning, Topic::split_family, text, Column::family);
  }
}

FamilyTotals FamilyBook::finish(Messages& messages, bool unknown_sex_ok) {
  FamilyTotals totals;
  totals.records = records_;
  totals.families = families_.size();
  if (full_)
    messages.add(0, Severity::warning, Topic::capacity,
                 "families are judged only in the first " +
                     std::to_string(kMostRecordsJudged) + " records");
  bool split = false;
  for (const Family& family : families_) split = split || family.blocks > 1;
  // The sums are compared once, for the whole file, and only when some family is split.
  const bool sums_move = split && joining_moves_sums();
  Gathered g;
  for (const Family& family : families_) {
    gather(family, g);
    judge_duplicates(g, messages);
    // judge_parents must come before judge_sexes, which reads the child counts it leaves in g.
    judge_parents(g, messages);
    judge_sexes(g, unknown_sex_ok, messages);
    const PairCounts pairs = count_pairs(g);
    totals.pairs_formed += pairs.formed;
    totals.pairs_meant += pairs.meant;
    judge_blocks(family, pairs, sums_move, messages);
  }
  return totals;
}

}  // namespace prep
