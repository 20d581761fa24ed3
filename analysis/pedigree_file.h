#pragma once
// The pedigree file: its header and records into the record table, and the
// trait summary over them.

#include "analysis/run_state.h"
#include "recordio/session.h"

namespace analysis {

// The pedigree file name and its unit.
inline constexpr int kPedigreeUnit = 1;

// Reads the header and every record of the pedigree file open on unit 1 into
// the record table, forms the trait summary and closes the unit. More records
// than the run's capacity (ND) stop the run once the whole file has been read.
void read_pedigree(recordio::Session& session, RunState& state);

}  // namespace analysis
