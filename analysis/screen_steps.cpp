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
  const auto records = static_cast<std::size_t>(state.capacity.records);
  const auto pairs = static_cast<std::size_t>(state.capacity.pairs);
  const std::size_t table_bytes = sizeof(PedigreeRecord) * records +
                                  sizeof(SibPair) * pairs + sizeof(OutlierEntry) * pairs;
  const std::size_t work_bytes = std::min(kWorkBytesPerRecord * records, kWorkBytesCap);
  if (state.memory.reserve(table_bytes, work_bytes)) {
    state.records = state.memory.table<PedigreeRecord>(records);
    state.pairs = state.memory.table<SibPair>(pairs);
    state.outliers = state.memory.table<OutlierEntry>(pairs);
  }
  return !state.records.empty() && !state.pairs.empty() && !state.outliers.empty();
}

bool analyse_pairs(RunState& state) {
  PairFormation formed;
  {
    WorkArea work(state.memory);
    formed = form_sib_pairs(state.records.data(), state.record_count, state.missing_code,
                            state.pairs.data(), state.capacity.pairs, &work);
  }
  if (formed.capacity_exceeded) return false;
  state.pair_count = formed.pair_count;
  PairDistribution distribution =
      estimate_pair_distribution(formed.pair_count, formed.sums, state.summary.Var);
  state.summary.SibCorr = distribution.SibCorr;
  state.d2 = distribution.d2;
  if (state.pair_count > 0) {
    WorkArea work(state.memory);
    state.outlier_count = name_outliers(
        state.pairs.data(), state.pair_count, state.d2.threshold_extended,
        state.summary.Mean, state.outliers.data(), state.capacity.pairs, &work);
  }
  return true;
}

}  // namespace analysis
