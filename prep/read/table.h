// The one reader of a user's pedigree file, for every command of
// pedscreen-prep: it recognises the form (pedscreen's layout, CSV, TSV,
// semicolon-separated, a .fam; any of them with a phenotype file), takes the
// header, finds the columns, and yields records with their line and what
// each value means, together with findings about them. check judges what it
// yields; convert writes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prep/read/columns.h"
#include "prep/read/fields.h"
#include "prep/read/findings.h"
#include "prep/read/input_choice.h"
#include "prep/read/lines.h"
#include "prep/read/roles.h"

namespace prep {

enum class TraitState { value, missing, not_number, not_finite };

struct Record {
  std::uint64_t line = 0;       // where the record starts
  std::uint64_t last_line = 0;  // where it ends: later for a record over two lines
  // The fields of the roles, in Role order, valid until the next record.
  std::string_view text[6];
  bool quoted[6] = {};
  bool usable = true;  // false: no person comes from it (see the findings)
  int sex = 0;         // 1, 2, or 0 unknown
  TraitState trait_state = TraitState::missing;
  float trait = 0.0f;
  // Five integers and a plain number, unquoted, between blanks, with
  // nothing to find: read by pedscreen exactly as written.
  bool plain = false;
  std::int32_t ids[5] = {};  // family to sex as integers, when plain
  // Where the trait value stands: the phenotype file's line when joined,
  // else the record's own line; 0 for a person the phenotype file lacks.
  std::uint64_t value_line = 0;
  std::vector<Finding> findings;
  // Every field of the record's row by header column (empty past the
  // row's end), when the table keeps them: covariates are read from here.
  std::vector<std::string_view> columns;
};

struct Header {
  Form form = Form::ped;
  bool has_header = false;
  std::uint64_t line = 0;          // of the header; 0 without one
  std::vector<std::string> names;  // one per column, made up without a header
  std::size_t first_column = 0;    // 1 past R's row-name column
  ColumnRoles roles;
  std::size_t trait_column = 0;  // in the phenotype file when there is one
  std::string trait_name;
  // Spellings of a missing trait besides the common ones, and the number
  // among them that pedscreen is told (MISSING_NONE when none).
  std::vector<std::string> missing;
  float missing_code = 0.0f;
  std::vector<Finding> findings;  // about the file and its header
  // The columns of the phenotype file, when there is one.
  std::vector<std::string> pheno_names;
  // With a linkage data file: what it says of each column ('A', 'T', 'C',
  // 'M' or 'S'; 0 for the pedigree's five).
  std::vector<char> linkage_codes;
};

// The form as messages name it: "linkage layout" for a file whose columns a
// .dat names, else the form's own name.
const char* shown_form(const Header& header);

// What a trait field holds, as pedscreen will read it: a value (in
// `value`), a missing one (a missing spelling, or the number the header
// names as missing), or text that is no finite number.
TraitState trait_of(std::string_view text, const Header& header, float& value);

// The pedigree and its phenotype file, matched on FID and IID, or on the
// individual id alone when the phenotype file has no family column.
struct JoinSummary {
  std::string pedigree = "the .fam";  // "the pedigree" for a file with a header
  bool by_individual = false;
  std::uint64_t matched = 0;
  std::uint64_t fam_only = 0, pheno_only = 0;
  // "FID IID"; the phenotype file's only "IID" when joined by it alone.
  std::vector<std::string> fam_only_examples, pheno_only_examples;
  std::vector<std::string> notes;  // lines of the phenotype file passed over
};

enum class OpenStatus { ok, empty, fault, usage };

class Table {
 public:
  Table();
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Opens the input and reads up to its first record. `trait`: the trait
  // column to read; empty, the only one there is (the sixth in pedscreen's
  // layout). With `list_traits` no trait is chosen (for listing them).
  // Not ok with `error`: empty (no line with values), fault (unreadable,
  // or a header that cannot be read), usage (a column the options name or
  // must name).
  OpenStatus open(const InputChoice& source, const std::string& trait, bool list_traits,
                  std::string& error);

  // After open: every record also carries all the fields of its row
  // (Record::columns), for the covariates of a trait; with a phenotype file,
  // its columns follow, holding values where named as covariates.
  void keep_columns() {
    keep_columns_ = true;
    plain_layout_ = false;
  }
  // Before open: every record carries every field of its row and of its
  // person's phenotype line, trait columns included, for a run that screens
  // all the traits of one reading.
  void keep_every_column() {
    keep_every_column_ = true;
    keep_columns();
  }

  // The next record; false at the end of the file or when reading stops
  // (stopped() then says why, with its line).
  bool next(Record& record);
  const std::string& stopped() const { return stop_; }
  std::uint64_t stop_line() const { return stop_line_; }

  const Header& header() const { return header_; }
  // The names of Record::columns: the pedigree's, then the phenotype file's.
  std::vector<std::string> column_names() const;
  // About how many records the file holds, from its size (0: not known).
  std::uint64_t expected_records() const { return expected_records_; }
  // The trait columns there are: of the phenotype file when there is one.
  const std::vector<std::string>& trait_names() const { return trait_names_; }
  const JoinSummary& join() const { return join_; }
  // The trait values read so far that are taken as missing though they are
  // no spelling of a missing value (takes_value_as_missing).
  const DroppedValues& dropped() const { return dropped_; }
  // The lines of the input, for a judge that reads them as pedscreen does.
  LineReader& lines() { return *lines_; }
  const Line* current_line() const { return current_; }

 private:
  struct Phenotype {
    std::string trait;
    bool used = false;
    std::uint64_t line = 0;  // in the phenotype file
    // The kept columns (named as covariates, or every one), one after
    // the other, and where each ends.
    std::string kept;
    std::vector<std::uint32_t> kept_ends;
  };
  OpenStatus open_file(const InputChoice& source, std::string& error);
  OpenStatus read_header(const InputChoice& source, std::string& error);
  // The column names of a file without a header, from its linkage data file.
  bool read_linkage_columns(const InputChoice& source, std::string& error);
  // `traits`: the columns to choose among.
  OpenStatus choose_trait(const InputChoice& source, const std::string& trait,
                          const std::vector<std::size_t>& traits, std::string& error);
  OpenStatus phenotype_header(const InputChoice& source, LineReader& lines,
                              std::vector<std::string>& names, Separator& separator,
                              std::string& error);
  OpenStatus read_phenotypes(const InputChoice& source, const std::string& trait,
                             std::string& error);
  void set_missing(const InputChoice& source);
  void look_at_row_names();
  void fit_names_to_records(bool trait_here);
  const Line* next_line_with_values();
  bool plain_record(const Line& line, Record& record);
  bool split_current(Record& record);
  bool take_fields(Record& record);
  bool split_at_commas(Record& record);
  bool join_next_line(Record& record);
  void fill(Record& record, std::size_t offset);
  void read_values(Record& record);
  void join_record(Record& record, std::uint64_t& phenotype_line);
  void finish_join();

  int fd_ = -1;
  std::unique_ptr<LineReader> lines_;
  const Line* current_ = nullptr;
  bool first_pending_ = false;  // a header-less first line not yet yielded
  Header header_;
  SplitLine split_;
  std::string joined_;           // a record over two lines, as one
  std::size_t next_offset_ = 0;  // more records on the current line from here
  std::string stop_;
  std::uint64_t stop_line_ = 0;
  bool with_pheno_ = false;
  bool listing_ = false;
  bool keep_columns_ = false;
  bool keep_every_column_ = false;
  bool plain_layout_ = false;           // pedscreen's six columns in their order
  std::uint64_t expected_records_ = 0;  // only the trait names are wanted
  std::vector<std::string> trait_names_;
  std::unordered_map<std::string, Phenotype> phenotypes_;
  std::size_t pheno_family_ = 0, pheno_individual_ = 1;  // columns of the phenotype file
  std::vector<std::size_t> pheno_kept_;  // its columns named as covariates
  std::string pheno_file_;               // its name without the folders
  // Joined by the individual id alone: each id's family and line.
  std::unordered_map<std::string, std::pair<std::string, std::uint64_t>> pedigree_ids_;
  std::string key_;
  JoinSummary join_;
  bool join_done_ = false;
  DroppedValues dropped_;
};

}  // namespace prep
