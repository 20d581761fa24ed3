#pragma once
// The steps of a screen that do not depend on where the records come from
// or where the report goes: the tables, and the pairs with their
// distribution and outliers. The console run and the screen of records held
// in memory take them from here, so that both compute alike.

#include "analysis/run_state.h"

namespace analysis {

// Reserves the record, pair and outlier tables of the run's capacity
// (state.capacity): zeroed when the memory is fresh, as a file's run has
// it; in memory kept from an earlier screen, as that screen left them.
// False when the system refuses the room.
bool obtain_tables(RunState& state);

// Forms the sib pairs of the record table, the sib correlation, the D2
// parameters and the outliers into `state`. False, with nothing more
// computed, when the pairs outgrow the capacity (NPAR).
bool analyse_pairs(RunState& state);

}  // namespace analysis
