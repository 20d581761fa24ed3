#include "analysis/screen_steps.h"

#include <algorithm>

#include "analysis/outliers.h"
#include "analysis/sib_pairs.h"

namespace analysis {

namespace {

// Room for the working arrays of the stages that go over the whole table,
// for each record it can hold, up to a cap: at a raised capacity the arrays
// that outgrow it are placed by the work area (analysis/run_memory.h).
constexpr std::size_t kWorkBytesPerRecord = 128;
constexpr std::size_t kWorkBytesCap = std::size_t{64} << 20;

}  // namespace

bool obtain_tables(RunState& state) {
  const std::size_t table_bytes =
      sizeof(PedigreeRecord) * ND + sizeof(SibPair) * NPAR + sizeof(OutlierEntry) * NPAR;
  const std::size_t work_bytes = std::min(kWorkBytesPerRecord * ND, kWorkBytesCap);
  if (state.memory.reserve(table_bytes, work_bytes)) {
    state.records = state.memory.table<PedigreeRecord>(ND);
    state.pairs = state.memory.table<SibPair>(NPAR);
    state.outliers = state.memory.table<OutlierEntry>(NPAR);
  }
  return !state.records.empty() && !state.pairs.empty() && !state.outliers.empty();
}

bool analyse_pairs(RunState& state) {
  PairFormation formed;
  {
    WorkArea work(state.memory);
    formed = form_sib_pairs(state.records.data(), state.record_count, state.missing_code,
                            state.pairs.data(), NPAR, &work);
  }
  if (formed.capacity_exceeded) return false;
  state.pair_count = formed.pair_count;
  PairDistribution distribution =
      estimate_pair_distribution(formed.pair_count, formed.sums, state.summary.Var);
  state.summary.SibCorr = distribution.SibCorr;
  state.d2 = distribution.d2;
  if (state.pair_count > 0) {
    WorkArea work(state.memory);
    state.outlier_count =
        name_outliers(state.pairs.data(), state.pair_count, state.d2.threshold_extended,
                      state.summary.Mean, state.outliers.data(), NPAR, &work);
  }
  return true;
}

}  // namespace analysis
