// The glue to the analysis: a frame's coded columns screened with the
// capacity of pedscreen or of pedscreen-large.
#include "frame_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/programs.h"
#include "analysis/screen_in_memory.h"

namespace {

// 10000000 as 10,000,000.
std::string with_commas(std::int32_t value) {
  std::string digits = std::to_string(value);
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

}  // namespace

FrameScreen screen_frame(const FrameInput& input, bool large) {
  using namespace analysis;
  std::vector<PedigreeRecord> records(input.n);
  for (std::size_t k = 0; k < input.n; ++k)
    records[k] = PedigreeRecord{input.fam[k], input.id[k],  input.fa[k],
                                input.mo[k],  input.sex[k], input.trait[k]};
  const Program& program = large ? kPedscreenLarge : kPedscreen;
  MemoryScreen screen = screen_in_memory(records, input.missing_code, input.file_name,
                                         input.trait_name, program.capacity);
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
  for (const SibPair& p : screen.pairs) {
    out.pair_fam.push_back(p.fam);
    out.pair_id1.push_back(p.id_1);
    out.pair_id2.push_back(p.id_2);
    out.tr1.push_back(p.tr_1);
    out.tr2.push_back(p.tr_2);
    out.D2.push_back(p.D2);
    out.flagged.push_back(p.D2 > screen.d2.threshold_extended);
  }
  for (const OutlierEntry& o : screen.outliers) {
    out.outlier_fam.push_back(o.fam);
    out.outlier_id.push_back(o.id);
  }
  for (const StructureError& e : screen.errors) {
    out.error_kind.push_back(static_cast<int>(e.kind));
    out.error_line.push_back(e.line);
    out.error_other_line.push_back(e.other_line);
  }
  return out;
}

std::string large_capacity_text() {
  const analysis::Capacity& capacity = analysis::kPedscreenLarge.capacity;
  return with_commas(capacity.records) + " records, " + with_commas(capacity.pairs) +
         " pairs";
}
