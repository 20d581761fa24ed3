// A study read once for all of its traits: the pedigree as convert writes it
// (families in blocks, ids numbered, sexes as written, the key), and each
// trait converted from memory into the very records pedscreen would read
// from convert's file of that trait alone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/run_state.h"
#include "prep/convert/pedigree_conversion.h"

namespace prep {

// A record of the converted pedigree and the key's line for it.
struct KeyRow {
  std::int32_t family = 0, id = 0, sex = 0;  // as written
  std::string original_family, original_id;
  std::uint64_t line = 0;  // in the input
};

// One trait of the study, converted.
struct TraitRecords {
  // As convert's summary of a file of this trait alone.
  ConversionSummary summary;
  // The records pedscreen reads, in the converted pedigree's order.
  std::vector<analysis::PedigreeRecord> records;
  float missing_value = 0.0f;  // summary.missing_code as read
  // What the conversion says of this trait beyond the study's own reading:
  // values taken as missing, records without a covariate.
  std::vector<ConversionMessage> messages;
  bool fatal = false;  // the trait cannot be prepared as asked
};

class Study {
 public:
  Study();
  ~Study();
  Study(const Study&) = delete;
  Study& operator=(const Study&) = delete;

  // Reads the input once with the trait columns `traits`, saying what the
  // reading finds (records dropped, the join) to `messages`. False with
  // `error` when nothing can be converted.
  bool read(const InputChoice& source, const trait::TraitRequest& preparation,
            const std::vector<std::string>& traits, const ConversionMessages& messages,
            std::string& error);

  std::size_t traits() const;
  const std::string& trait_name(std::size_t trait) const;
  // What every trait's conversion shares: the records read, written and
  // dropped, the families, the sexes.
  const ConversionSummary& summary() const;
  // One row per record written, in the converted pedigree's order.
  const std::vector<KeyRow>& key() const;
  const std::string& input_name() const;

  // Trait `trait` (of those read) as its own conversion gives it. False with
  // `error` when it cannot be converted (`out.fatal` when it cannot be
  // prepared as asked). Safe to call for several traits at once.
  bool convert(std::size_t trait, TraitRecords& out, std::string& error) const;

  // The key file: the same for every trait, written once.
  bool write_key(const std::string& path, std::string& error) const;
  // The converted pedigree of trait `trait`, as convert writes it.
  bool write_pedigree(std::size_t trait, const TraitRecords& converted,
                      const std::string& path, std::string& error) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace prep
