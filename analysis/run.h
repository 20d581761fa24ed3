#pragma once
// The run: the stages of a screen in their fixed order, on the record layer
// of one session.

#include "analysis/capacity.h"
#include "recordio/session.h"

namespace analysis {

// The whole run, from the tables of `capacity` to the final stop. It returns
// once the run has ended (see session.end()); recordio::end_run then
// finishes it.
void run(recordio::Session& session, const Capacity& capacity);

}  // namespace analysis
