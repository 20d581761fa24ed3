// Which file to read and how: its form, the phenotype file beside a .fam,
// the spellings of a missing trait and the names of the pedigree's columns.
#pragma once

#include <string>
#include <vector>

namespace prep {

// Column names given on the command line; an empty name means "find it by
// its common spellings".
struct ColumnChoice {
  std::string family;
  std::string individual;
  std::string father;
  std::string mother;
  std::string sex;
};

struct InputChoice {
  std::string input;
  // The input's bytes when they are held in memory: `input` then only names
  // them. They must outlive the reading.
  const std::string* text = nullptr;
  std::string format = "auto";  // auto, ped, csv, tsv, semicolon, fam
  std::string pheno;            // phenotype file beside a .fam
  // A linkage program's data file, naming the columns of a pedigree file
  // without a header (see linkage_layout.h).
  std::string dat;
  // The phenotype file's bytes when they are held in memory (read from
  // standard input): `pheno` then only names them.
  const std::string* pheno_text = nullptr;
  std::vector<std::string> missing;  // the user's own spellings of a missing trait
  ColumnChoice columns;
  // Columns that are no trait to choose unless named as the trait: those the
  // trait is adjusted for.
  std::vector<std::string> not_traits;
  // Unknown sex of people who are nobody's parents is written as a sex
  // pedscreen takes: their sex does not enter the screen.
  bool unknown_sex_ok = false;
};

}  // namespace prep
