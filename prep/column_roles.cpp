// Finds the family, individual, father, mother and sex columns of a table
// by their common names, by the user's names, or by position, and lists
// the columns left over as traits.
#include "prep/column_roles.h"

#include <algorithm>
#include <optional>

#include "prep/value_text.h"

namespace prep {
namespace {

// One role to look for: its word for messages, the option that sets it, the names tried when the
// user gave none, and a reference to the user's chosen name (empty means none), so a Role must not
// outlive the ColumnChoice it was built from.
struct Role {
  const char* what;
  const char* option;
  std::vector<const char*> common_names;
  const std::string& given;
};

// Returns the first matching column only, so when two columns share a name (as same_name compares
// them) the leftmost wins; nullopt when none matches.
std::optional<std::size_t> column_named(const std::vector<std::string>& names,
                                        std::string_view name) {
  for (std::size_t c = 0; c < names.size(); ++c)
    if (same_name(names[c], name)) return c;
  return std::nullopt;
}

// Joins the names with ", ": {"fam", "id", "sex"} gives "fam, id, sex"; no names give an empty
// text.
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

bool find_roles(const TableReader& table, const ColumnChoice& choice, ColumnRoles& roles,
                std::string& error) {
  // The order here must match slots below: entry r fills slots[r], and the positional fallback
  // puts role r in column r, so family is column 0 and sex column 4.
  const std::vector<Role> wanted = {
      {"family",
       "--fam",
       {"famid", "fid", "ped", "fam", "family", "pedigree", "family_id", "pedid"},
       choice.family},
      {"individual",
       "--id",
       {"id", "iid", "indiv", "individual", "animal", "person", "subject"},
       choice.individual},
      {"father",
       "--father",
       {"dadid", "pat", "father", "fa", "fatherid", "father_id", "sire", "dad"},
       choice.father},
      {"mother",
       "--mother",
       {"momid", "mat", "mother", "mo", "motherid", "mother_id", "dam", "mom"},
       choice.mother},
      {"sex", "--sex", {"sex", "gender"}, choice.sex},
  };
  std::size_t* slots[] = {&roles.family, &roles.individual, &roles.father, &roles.mother,
                          &roles.sex};
  // Columns count by position only when the table has no header or is a ped or fam file, whose
  // layout is fixed.
  const bool positional_allowed =
      !table.has_header || table.form == TableForm::ped || table.form == TableForm::fam;
  bool all_found = true;
  std::string first_missing;
  for (std::size_t r = 0; r < wanted.size(); ++r) {
    const Role& role = wanted[r];
    std::optional<std::size_t> column;
    // A name the user gave must exist: unlike a common name, its absence fails at once rather than
    // falling back to position.
    if (!role.given.empty()) {
      column = column_named(table.names, role.given);
      if (!column) {
        error = "no column named '" + role.given + "' (" + role.option +
                "); the columns are " + listed(table.names);
        return false;
      }
    } else {
      // Common names are tried in list order, so a table holding both "fid" and "famid" takes
      // "famid".
      for (const char* name : role.common_names)
        if ((column = column_named(table.names, name))) break;
    }
    if (column) {
      *slots[r] = *column;
    } else {
      // The search goes on through every role, but only the first role missing gives the error
      // text.
      all_found = false;
      if (first_missing.empty())
        first_missing = std::string("no ") + role.what + " column: name it with " +
                        role.option + " NAME; the columns are " + listed(table.names);
    }
  }
  if (!all_found) {
    // The fallback needs all five columns; below that, or with a header that names no role, the
    // first missing role's error is returned.
    if (!positional_allowed || table.names.size() < 5) {
      error = first_missing;
      return false;
    }
    // pedscreen's own layout: the first five columns, whatever their names.
    for (std::size_t r = 0; r < 5; ++r) *slots[r] = r;
  }
  // Every pair of roles must differ, e.g. --father id with "id" also found as the individual
  // fails. Slots may already be overwritten when false is returned.
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t s = r + 1; s < 5; ++s)
      if (*slots[r] == *slots[s]) {
        error = std::string("the ") + wanted[r].what + " and " + wanted[s].what +
                " columns are both '" + table.names[*slots[r]] + "'";
        return false;
      }
  // Traits are every column outside the five roles, in table order.
  roles.traits.clear();
  for (std::size_t c = 0; c < table.names.size(); ++c)
    if (c != roles.family && c != roles.individual && c != roles.father &&
        c != roles.mother && c != roles.sex)
      roles.traits.push_back(c);
  return true;
}

}  // namespace prep
