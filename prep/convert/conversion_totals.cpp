// What a conversion comes to: the totals and the notes on the converted file.
#include "prep/convert/conversion_totals.h"

#include <sstream>

namespace prep {

namespace {

// Singular only for exactly one: 1 gives "1 family", 0 and 3 give "0 families" and "3 families".
std::string families(long count) {
  return std::to_string(count) + (count == 1 ? " family" : " families");
}

// The notes on the records as written, whatever the trait.
void note_records(const ConversionSummary& summary, std::ostringstream& out) {
  // One note however many families were split, since regrouped is a single flag.
  if (summary.regrouped)
    out << "note: some families stood in more than one block; each is now one block, "
           "families in the order of their ids and people in the order of theirs\n";
  // With sex_unknown 3 and sex_fillable 1 this prints "note: 3 sex codes were written as 0;
  // pedscreen stops on them with a sex error; 1 of them is nobody's parent: add
  // --unknown-sex-ok..." on one line.
  if (summary.unknown_sex) {
    out << "note: " << summary.sex_unknown
        << (summary.sex_unknown == 1 ? " sex code was" : " sex codes were")
        << " written as 0; pedscreen stops on them with a sex error";
    if (summary.sex_fillable > 0)
      out << "; " << summary.sex_fillable << " of them "
          << (summary.sex_fillable == 1 ? "is nobody's parent" : "are nobody's parents")
          << ": add --unknown-sex-ok to screen them (their sex does not enter the screen)";
    out << "\n";
  }
}

}  // namespace

// The lines come in a fixed order: counts, files written, values taken as missing, record notes,
// the -9 note, then the capacity note.
std::string conversion_totals(const ConversionSummary& summary,
                              const ConversionJob& job) {
  std::ostringstream out;
  out << summary.input_name << " (" << summary.form << ", trait " << summary.trait
      << "): " << summary.read << " records read, " << summary.written << " written, "
      << summary.dropped << " dropped\n";
  out << "wrote " << job.output << " and " << job.key << ": "
      << families(summary.families) << ", " << summary.missing
      << " missing trait values written as " << summary.missing_code << "\n";
  if (summary.taken_as_missing.count > 0)
    out << "note: " << describe(summary.taken_as_missing) << "\n";
  note_records(summary, out);
  out << minus_nine_note(summary.minus_nine);
  // The capacity note needs strictly more records than kRecordCapacity; a count equal to it prints
  // nothing.
  if (summary.written > kRecordCapacity)
    out << "note: " << summary.written << " records are more than pedscreen's "
        << kRecordCapacity << "; pedscreen-prep run screens them as pedscreen-large\n";
  return out.str();
}

// Unlike conversion_totals, leaves out the trait name, the missing code and the value notes, which
// belong to each trait's own log.
std::string reading_totals(const ConversionSummary& summary, const std::string& key) {
  std::ostringstream out;
  out << summary.input_name << " (" << summary.form << "): " << summary.read
      << " records read, " << summary.written << " written, " << summary.dropped
      << " dropped\n";
  out << "wrote " << key << ": " << families(summary.families) << "\n";
  note_records(summary, out);
  return out.str();
}

std::string minus_nine_note(long count) {
  // Zero or a negative count gives the empty text, so callers can stream the result
  // unconditionally.
  if (count <= 0) return "";
  return "note: " + std::to_string(count) +
         (count == 1 ? " trait value is" : " trait values are") +
         " -9; if -9 marks a missing value, add --missing -9\n";
}

}  // namespace prep
