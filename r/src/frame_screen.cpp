// The glue to the analysis: a frame's coded columns screened with the
// capacity of pedscreen or of pedscreen-large.
#include "frame_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <vector>

#include "analysis/programs.h"
#include "analysis/run_memory.h"
#include "analysis/screen_in_memory.h"
#include "prep/read/family_order.h"

namespace {

// 10000000 as 10,000,000.
std::string with_commas(std::int32_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

// Pairs of one sibship side by side, then each marked by their number.
void mark_sorted(std::span<const analysis::SibPair> pairs,
                 std::vector<std::uint32_t>& order, int* only) {
  const auto sibship = [&pairs](std::uint32_t k) {
    const analysis::SibPair& p = pairs[k];
    return std::tuple(p.fam, p.fa, p.mo);
  };
  std::sort(order.begin(), order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return sibship(a) < sibship(b); });
  for (std::size_t from = 0, to = 0; from < order.size(); from = to) {
    while (to < order.size() && sibship(order[to]) == sibship(order[from])) ++to;
    for (std::size_t k = from; k < to; ++k) only[order[k]] = to - from == 1 ? 1 : 0;
  }
}

// Whether each pair is the only one of its sibship (family, father,
// mother). Pairs come family block by family block, and within a block a
// sibship's pairs stand together when its sibs' rows do, as in most files:
// each sibship is then counted as it comes, with no sort. A block where a
// sibship comes back, or that holds too many sibships to look through, is
// sorted on its own; a family that holds more than one block, all pairs.
void only_pairs(std::span<const analysis::SibPair> pairs, int* only) {
  std::fill(only, only + pairs.size(), 0);
  std::vector<int> block_families;
  std::vector<std::pair<int, int>> parents;  // sibships met in the block
  std::vector<std::uint32_t> order;
  constexpr std::size_t kLookedThrough = 32;
  for (std::size_t from = 0, to = 0; from < pairs.size(); from = to) {
    while (to < pairs.size() && pairs[to].fam == pairs[from].fam) ++to;
    block_families.push_back(pairs[from].fam);
    parents.clear();
    bool together = true;
    for (std::size_t a = from, b = from; a < to && together; a = b) {
      const std::pair<int, int> sibship(pairs[a].fa, pairs[a].mo);
      while (b < to && pairs[b].fa == sibship.first && pairs[b].mo == sibship.second) ++b;
      together = parents.size() < kLookedThrough &&
                 std::find(parents.begin(), parents.end(), sibship) == parents.end();
      parents.push_back(sibship);
      only[a] = b - a == 1 ? 1 : 0;
    }
    if (!together) {
      order.resize(to - from);
      for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<std::uint32_t>(from + k);
      mark_sorted(pairs, order, only);
    }
  }
  // Blocks of distinct families hold each sibship whole. Families coded in
  // the order of their first row, or numbered in a sorted file, rise.
  const auto not_rising = [](int a, int b) { return a >= b; };
  if (std::adjacent_find(block_families.begin(), block_families.end(), not_rising) !=
      block_families.end()) {
    std::sort(block_families.begin(), block_families.end());
    if (std::adjacent_find(block_families.begin(), block_families.end()) !=
        block_families.end()) {
      order.resize(pairs.size());
      for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<std::uint32_t>(k);
      mark_sorted(pairs, order, only);
    }
  }
}

}  // namespace

JoinedFamilies join_families(std::size_t n, const int* fam, const int* id) {
  JoinedFamilies joined;
  // Families whose codes rise from block to block are each in one block:
  // families coded in the order of their first row, or a sorted file's
  // numbers. Most frames are found whole so, without a table.
  std::size_t rising = 1;
  while (rising < n && fam[rising] >= fam[rising - 1]) ++rising;
  if (rising >= n) return joined;
  // Each row's family, numbered in the order of first rows, and which
  // families come back after another's rows.
  std::vector<std::uint32_t> family(n);
  std::unordered_map<int, std::uint32_t> number;
  std::vector<char> split;
  std::uint32_t previous = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (k > 0 && fam[k] == fam[k - 1]) {
      family[k] = previous;
      continue;
    }
    const auto [at, added] =
        number.emplace(fam[k], static_cast<std::uint32_t>(split.size()));
    if (added) {
      split.push_back(0);
    } else if (!split[at->second]) {
      // A new block of a family seen before.
      split[at->second] = 1;
      if (joined.joined++ == 0) joined.first_row = k;
    }
    family[k] = previous = at->second;
  }
  if (joined.joined == 0) return joined;
  // The families' places in the order of their codes.
  std::vector<std::pair<int, std::uint32_t>> by_code(number.begin(), number.end());
  std::sort(by_code.begin(), by_code.end());
  std::vector<std::uint32_t> place(by_code.size());
  for (std::size_t r = 0; r < by_code.size(); ++r)
    place[by_code[r].second] = static_cast<std::uint32_t>(r);
  prep::split_family_order(
      n, place.size(), [&](std::size_t k) { return place[family[k]]; },
      [id](std::uint32_t a, std::uint32_t b) { return id[a] < id[b]; }, joined.order);
  return joined;
}

ScreenMemory::ScreenMemory() : memory_(std::make_unique<analysis::RunMemory>()) {}
ScreenMemory::~ScreenMemory() = default;

std::size_t screened_record_bytes() { return sizeof(analysis::PedigreeRecord); }

FrameScreen screen_frame(const FrameInput& input, bool large, const PairRoom& pair_room,
                         bool report_body, void* kept_records, ScreenMemory* memory) {
  using namespace analysis;
  std::vector<PedigreeRecord> own;
  PedigreeRecord* records = static_cast<PedigreeRecord*>(kept_records);
  if (records == nullptr) {
    own.resize(input.n);
    records = own.data();
  }
  for (std::size_t k = 0; k < input.n; ++k) {
    const std::size_t r = input.order ? input.order[k] : k;
    new (records + k) PedigreeRecord{input.fam[r], input.id[r],  input.fa[r],
                                     input.mo[r],  input.sex[r], input.trait[r]};
  }
  const Program& program = large ? kPedscreenLarge : kPedscreen;
  MemoryScreen screen = screen_in_memory(
      std::span<const PedigreeRecord>(records, input.n), input.missing_code,
      input.file_name, input.trait_name, program.capacity, report_body,
      memory != nullptr ? &memory->memory() : nullptr);
  FrameScreen out;
  out.outcome = static_cast<FrameScreen::Outcome>(static_cast<int>(screen.outcome));
  out.report = std::move(screen.report);
  const TraitSummary& s = screen.summary;
  const double summary[9] = {static_cast<double>(s.N),
                             s.Min,
                             s.Max,
                             s.Mean,
                             s.Var,
                             s.SibCorr,
                             screen.d2.expected,
                             screen.d2.sd,
                             screen.d2.threshold};
  std::copy(summary, summary + 9, out.summary);
  const std::size_t pairs = screen.pairs.size();
  const PairColumns columns = pair_room(pairs);
  out.pair_fam.resize(pairs);
  for (std::size_t k = 0; k < pairs; ++k) {
    const SibPair& p = screen.pairs[k];
    out.pair_fam[k] = p.fam;
    columns.id1[k] = p.id_1;
    columns.id2[k] = p.id_2;
    columns.tr1[k] = p.tr_1;
    columns.tr2[k] = p.tr_2;
    columns.D2[k] = p.D2;
    columns.flagged[k] = p.D2 > screen.d2.threshold_extended;
  }
  only_pairs(screen.pairs, columns.only_pair);
  for (const OutlierEntry& o : screen.outliers) {
    out.outlier_fam.push_back(o.fam);
    out.outlier_id.push_back(o.id);
  }
  // A record's line, 1-based, as the frame's row.
  const auto frame_row = [&input](int line) {
    if (!input.order || line < 1 || static_cast<std::size_t>(line) > input.n) return line;
    return static_cast<int>(input.order[line - 1]) + 1;
  };
  for (const StructureError& e : screen.errors) {
    out.error_kind.push_back(static_cast<int>(e.kind));
    out.error_line.push_back(frame_row(e.line));
    out.error_other_line.push_back(e.other_line == 0 ? 0 : frame_row(e.other_line));
  }
  return out;
}

bool frame_report(const void* kept_records, std::size_t n, float missing_code,
                  std::string_view file_name, std::string_view trait_name, bool large,
                  std::string& report) {
  using namespace analysis;
  const Program& program = large ? kPedscreenLarge : kPedscreen;
  MemoryScreen screen =
      screen_in_memory(std::span<const PedigreeRecord>(
                           static_cast<const PedigreeRecord*>(kept_records), n),
                       missing_code, file_name, trait_name, program.capacity, true);
  if (screen.outcome == MemoryScreen::Outcome::no_storage) return false;
  report = std::move(screen.report);
  return true;
}

std::string large_capacity_text() {
  const analysis::Capacity& capacity = analysis::kPedscreenLarge.capacity;
  return with_commas(capacity.records) + " records, " + with_commas(capacity.pairs) +
         " pairs";
}
