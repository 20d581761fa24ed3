// The parts of a conversion that convert and a run's study share: the
// records as read and stored, the reading itself, the records numbered as
// written, and the writing of the pedigree's and the key's lines. Only the
// conversion's own files include this.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "prep/convert/huge_pages.h"
#include "prep/convert/pedigree_conversion.h"
#include "prep/read/text_numbers.h"
#include "prep/read/table.h"
#include "prep/trait/common_codes.h"
#include "prep/trait/missing_code.h"
#include "prep/trait/trait_preparation.h"

namespace prep {
namespace conversion {

inline constexpr long kWarningsShown = 10;  // per kind of finding; drops are all shown

struct Stored {
  std::uint32_t line;
  std::uint32_t family;
  std::int32_t id, father, mother;  // kept values, 0 unknown, kTextId otherwise
  std::int8_t sex;
  // Offset in the arena: the id as written, then the id, father and mother
  // as keys (id_key; empty for an unknown parent), then the trait.
  std::size_t texts;
};

struct Family {
  std::string text;      // as first written
  std::string key;       // id_key of it: "1" and "+1" are one family
  bool ids_kept = true;  // every id and parent of the family can stay as it is
  std::uint32_t count = 0;
};

// What is read, before it is written.
struct Conversion {
  HugeVector<Stored> records;
  HugeVector<Family> families;
  TextIndex family_index;
  HugeText arena;       // the texts of each record (Stored::texts), NUL after each
  std::string scratch;  // an id's key while it is made
  std::uint32_t previous_family = UINT32_MAX;
  trait::MissingCodeChooser missing_code;
  CommonCodes codes;
  long not_finite = 0;
};

// Buffered writing to a file with the system's reason on failure.
class Output {
 public:
  std::FILE* file = nullptr;
  bool failed = false;
  std::string reason;

  Output() : buffer_(new char[kSize]) {}
  void flush() {
    if (used_ > 0) write(buffer_.get(), used_);
    used_ = 0;
  }
  void put(std::string_view text) {
    if (text.size() > kSize - used_) {
      flush();
      if (text.size() > kSize) return write(text.data(), text.size());
    }
    if (!text.empty()) std::memcpy(buffer_.get() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void put(char c) {
    if (used_ == kSize) flush();
    buffer_[used_++] = c;
  }
  void put_int(long value) {
    constexpr std::size_t kDigits = 24;
    if (kDigits > kSize - used_) flush();
    char* const at = buffer_.get() + used_;
    used_ += static_cast<std::size_t>(std::to_chars(at, at + kDigits, value).ptr - at);
  }

 private:
  static constexpr std::size_t kSize = 1 << 16;
  void write(const char* bytes, std::size_t n) {
    if (!failed && std::fwrite(bytes, 1, n, file) != n) {
      failed = true;
      reason = std::strerror(errno);
    }
  }
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

// Findings of the reader, the first few of each kind shown.
struct Messages {
  const ConversionMessages& say;
  std::string file;
  std::map<FindingKind, long> counts;
  // The last finding of each kind not shown: the closing count names it,
  // since the findings of one kind differ in their field and text.
  std::map<FindingKind, Finding> last_unshown;
  void record(std::uint64_t line, const std::string& words) const {
    say({file, line, words});
  }
  void about_file(const std::string& words) const { say({file, std::nullopt, words}); }
  void add(const Finding& finding, const std::string& lead) {
    if (++counts[finding.kind] <= kWarningsShown)
      record(finding.line, lead + describe(finding));
    else
      last_unshown.insert_or_assign(finding.kind, finding);
  }
  void finish() {
    for (const auto& [kind, count] : counts) {
      if (count <= kWarningsShown) continue;
      const std::string more = std::to_string(count - kWarningsShown);
      if (takes_value_as_missing(kind)) {
        about_file(more + " more trait values are not numbers and are taken as missing");
        continue;
      }
      const Finding& last = last_unshown.at(kind);
      about_file(more + " more records of this kind; the last, line " +
                 std::to_string(last.line) + ": " + describe(last));
    }
  }
};

// A record as written: its numbers, and the record of the reading it is.
struct Written {
  std::int32_t family, id, father, mother, sex;
  std::uint32_t stored;
};

// The input's base name.
std::string base_name(const std::string& path);

// The text at `offset` in the arena and the offset after it.
std::string_view arena_text(const HugeText& arena, std::size_t& offset);

// `shown` is the name the user gave: the file is written beside it first.
bool open_output(Output& output, const std::string& path, const std::string& shown,
                 std::string& error);
bool close_output(Output& output, const std::string& path, std::string& error);

// The trait as pedscreen reads it, added to the arena: a point for a
// decimal comma, e for an exponent letter d. Returns it as written there.
std::string_view append_written_trait(HugeText& arena, std::string_view trait);

// Reads every record: a record that cannot be read is dropped and said so;
// the other findings are shown, the first few of each kind. A study of
// several traits judges each trait apart (`kept` given): the table's own
// trait is then passed over here, and `kept` takes every record kept.
bool read_all(Table& table, Conversion& c, ConversionSummary& summary, Messages& messages,
              trait::TraitPreparation& preparation, std::string& error,
              const std::function<void(const Record&)>& kept = {});

// The .fam and its phenotype file: who matched, and who is in one only;
// the phenotype lines of nobody in the pedigree are counted in `summary`.
bool report_join(const Table& table, const std::string& pheno,
                 const ConversionMessages& messages, ConversionSummary& summary,
                 std::string& error);

// Every record numbered as written: families in the order of their first
// record, the file's order inside each; the summary takes the sexes.
std::vector<Written> written_records(const Conversion& c, bool unknown_sex_ok,
                                     ConversionSummary& summary);

// The id of a stored record as written in the input.
std::string_view written_id(const Conversion& c, const Stored& r);

void put_key_line(Output& key, const Conversion& c, const Written& w,
                  std::string_view file);
// The pedigree's five numbers of a record, each followed by a blank.
void put_numbers(Output& ped, const Written& w);

// Adjusts and transforms the trait as asked, once every record is read;
// the missing code is then chosen among the values written.
bool prepare_trait(trait::TraitPreparation& preparation, const Conversion& c,
                   trait::MissingCodeChooser& missing_code, ConversionSummary& summary,
                   Messages& messages, std::string& error);

// " fam id father": names, each after a blank.
std::string words_of(const std::vector<std::string>& names);
// The columns a covariate may be, as a .dat names them.
std::string linkage_listing(const Header& header, const std::string& dat);
// The input as the table reads it: a column the trait is adjusted for is no
// trait to choose.
InputChoice reading(const InputChoice& source, const trait::TraitRequest& preparation);

}  // namespace conversion
}  // namespace prep
