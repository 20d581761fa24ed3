#include "analysis/pedigree_file.h"

#include <cstring>
#include <limits>

#include "analysis/trait_summary.h"
#include "recordio/plain_records.h"
#include "recordio/statements.h"

namespace analysis {

namespace {

// Six names; each goes into trait_name in turn, so the sixth is what stays.
void read_header(recordio::Session& session, RunState& state) {
  std::memset(state.trait_name, ' ', kTraitNameLength);
  recordio::UnitRead read(session, kPedigreeUnit);
  for (int item = 0; item < 6; ++item)
    read.values().character(state.trait_name, kTraitNameLength);
  read.end();
}

// A record on a line of its own in plain numbers is taken straight from the
// buffer, as the read below would take it.
bool read_plain_record(recordio::Unit& file, PedigreeRecord& row) {
  std::int32_t values[5];
  float trait;
  if (!file.input || !recordio::read_plain_record(*file.input, values, 5, trait))
    return false;
  row.fam = values[0];
  row.id = values[1];
  row.fa = values[2];
  row.mo = values[3];
  row.sex = values[4];
  row.trait = trait;
  return true;
}

// One record: five integers and the trait. False at the end of the file,
// where a record cut short is dropped.
bool read_record(recordio::Session& session, recordio::Unit& file, PedigreeRecord& row) {
  if (read_plain_record(file, row)) return true;
  recordio::UnitRead read(session, kPedigreeUnit);
  recordio::ListRead& values = read.values();
  values.integer(row.fam);
  values.integer(row.id);
  values.integer(row.fa);
  values.integer(row.mo);
  values.integer(row.sex);
  values.real(row.trait);
  return !read.end_at_end_of_file();
}

// Adds the plain records ahead in the file's current chunk to the count,
// which saturates rather than wraps.
std::int32_t count_beyond(std::int32_t count, recordio::Session& session,
                          recordio::Unit& file) {
  const std::size_t passed = recordio::skip_plain_records(session.input_of(file), 5);
  const auto room =
      static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - count);
  return count + static_cast<std::int32_t>(passed < room ? passed : room);
}

// Every record into the table, the trait's values into `traits`; records
// beyond the table's capacity are read and counted but not kept, and lines
// that cannot hold a bad value are only counted. Made for each kind of sums,
// so that the loop over the records does not ask which.
template <class Accumulator>
void read_records(recordio::Session& session, recordio::Unit& file, RunState& state,
                  Accumulator& traits) {
  const std::int32_t capacity = state.capacity.records;
  std::int32_t count = 0;
  PedigreeRecord beyond;
  for (;;) {
    if (count >= capacity) count = count_beyond(count, session, file);
    PedigreeRecord& row = count < capacity ? state.records[count] : beyond;
    if (!read_record(session, file, row)) break;
    if (count < capacity) add_trait_value(traits, row.trait, state.missing_code);
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
  }
  state.record_count = count;
}

}  // namespace

void read_pedigree(recordio::Session& session, RunState& state) {
  read_header(session, state);
  recordio::Unit* const file = session.unit(kPedigreeUnit);
  if (file == nullptr) return;  // the run has ended

  FloatSumAccumulator four_byte;
  ExtendedSumAccumulator extended;
  const bool extended_sums = state.capacity.sums == TraitSums::extended;
  if (extended_sums)
    read_records(session, *file, state, extended);
  else
    read_records(session, *file, state, four_byte);
  if (!session.close_unit(kPedigreeUnit)) return;

  if (state.record_count > state.capacity.records) {
    session.stop(kRecordCapacityStop, kCapacityStopStatus);
    return;
  }
  state.summary =
      extended_sums ? finish_trait_summary(extended) : finish_trait_summary(four_byte);
}

}  // namespace analysis
