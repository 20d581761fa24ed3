// Turns a user's pedigree table into a file that pedscreen reads as meant:
// integer ids, 0 for unknown parents, sex 1 or 2, one missing code, one
// record per line, families in blocks; and the key back to the original
// ids, files and lines.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "prep/read/findings.h"
#include "prep/read/input_choice.h"
#include "prep/trait/trait_preparation.h"

namespace prep {

struct ConversionJob {
  InputChoice source;
  trait::TraitRequest preparation;  // covariates and transform of the trait
  std::string trait;                // column name; empty: the only trait column
  std::string output;               // the pedigree to write
  std::string key;                  // the key to write
};

struct ConversionSummary {
  std::string input_name;  // base name of the input
  std::string form;        // how the input was read
  std::string trait;       // the trait column, as named in the input
  long read = 0;           // records read
  long written = 0;
  long dropped = 0;
  // Lines of the phenotype file for nobody in the pedigree: their values
  // are in no record written.
  long pheno_only = 0;
  long missing = 0;  // records written with the missing code
  // Of those, the trait values that are no number and no missing spelling.
  DroppedValues taken_as_missing;
  long families = 0;
  bool regrouped = false;    // a family stood in more than one block
  bool unknown_sex = false;  // some sex was written as 0
  long sex_filled = 0;   // unknown sexes of non-parents written as 1 (--unknown-sex-ok)
  long sex_unknown = 0;  // sexes written as 0
  // Of those, people who are nobody's parents: --unknown-sex-ok screens them.
  long sex_fillable = 0;
  std::string missing_code;
  long minus_nine = 0;            // real trait values equal to -9
  trait::PreparedTrait prepared;  // the trait as written, and what was done to it
  // Trait values equal to a code often used for a missing value, as
  // "-9 (12 values)", when they remain in the trait.
  std::string common_codes;
  bool usage_error = false;  // the options name a column there is not, or must
};

// What the conversion tells of the input as it reads it: a record dropped,
// a value read otherwise than written, a family regrouped, the join of a
// .fam and its phenotype file.
struct ConversionMessage {
  std::string file;                   // empty: about the join as a whole
  std::optional<std::uint64_t> line;  // the record's line, when about one record
  std::string words;
};

// Takes each message as the conversion comes to it, in the input's order.
using ConversionMessages = std::function<void(const ConversionMessage& message)>;

// The message as one line, without its newline: "FILE:LINE: words",
// "FILE: words" or the words alone.
std::string message_line(const ConversionMessage& message);

// The key written beside `output`: OUT.ped gives OUT.key.
std::string key_path_for(const std::string& output);

// Converts, handing each message to `messages` as it comes. False with
// `error` when nothing could be written (summary.usage_error when the
// options must name a column).
bool convert_pedigree(const ConversionJob& job, ConversionSummary& summary,
                      const ConversionMessages& messages, std::string& error);

// The names of the trait columns of the input (of the phenotype file when
// one is given), but for the columns the trait is adjusted for.
bool trait_columns(const InputChoice& source, const trait::TraitRequest& preparation,
                   std::vector<std::string>& names, std::string& error);

}  // namespace prep
