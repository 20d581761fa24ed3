// Finding the columns of a table by their names.
#include "prep/read/columns.h"

#include <iterator>
#include <optional>
#include <unordered_map>

#include "prep/read/values.h"
#include "recordio/assertion.h"

namespace prep {

std::optional<std::size_t> column_named(const std::vector<std::string>& names,
                                        std::size_t first, std::string_view name) {
  // The scan starts at `first`, so a row-name column before it is never matched, and when a name
  // repeats the leftmost match wins.
  for (std::size_t c = first; c < names.size(); ++c)
    if (same_name(names[c], name)) return c;
  return std::nullopt;
}

namespace {

// `given` refers into the ColumnChoice passed to wanted_roles, so a Role is valid only while that
// choice lives; `what` and `option` name the role in error text.
struct Role {
  const char* what;
  const char* option;
  const std::string& given;
};

std::string listed(const std::vector<std::string>& names, std::size_t first) {
  std::string text;
  for (std::size_t c = first; c < names.size(); ++c)
    text += (text.empty() ? "" : ", ") + names[c];
  return text;
}

// The order here is the role index used by common_names (0 to 4) and by the slots in find_roles;
// the three must stay in step.
std::vector<Role> wanted_roles(const ColumnChoice& choice) {
  return {
      {"family", "--fam", choice.family},    {"individual", "--id", choice.individual},
      {"father", "--father", choice.father}, {"mother", "--mother", choice.mother},
      {"sex", "--sex", choice.sex},
  };
}

}  // namespace

const std::vector<const char*>& common_names(std::size_t role) {
  // The names of the field's tools and exports: R's pedigree packages,
  // PLINK, animal breeding (sire, dam), a sequencing project's tables.
  static const std::vector<const char*> kNames[] = {
      {"famid", "fid", "ped", "fam", "family", "pedigree", "family_id", "pedid",
       "family id"},
      {"id", "iid", "indiv", "individual", "animal", "person", "subject", "indid",
       "individual id"},
      {"dadid", "pat", "father", "fa", "fatherid", "father_id", "sire", "dad",
       "paternal id"},
      {"momid", "mat", "mother", "mo", "motherid", "mother_id", "dam", "mom",
       "maternal id"},
      {"sex", "gender"},
  };
  PEDSCREEN_ASSERT(role < std::size(kNames));
  return kNames[role];
}

// The map keeps the first column for each name_key, so every later repeat pairs with that first
// column: keys equal at columns 1, 3 and 4 give (1,3), (1,4). Empty names are skipped.
std::vector<std::pair<std::size_t, std::size_t>> repeated_names(
    const std::vector<std::string>& names, std::size_t first) {
  std::vector<std::pair<std::size_t, std::size_t>> repeated;
  std::unordered_map<std::string, std::size_t> seen;
  for (std::size_t c = first; c < names.size(); ++c) {
    if (names[c].empty()) continue;
    const auto [at, added] = seen.emplace(name_key(names[c]), c);
    if (!added) repeated.emplace_back(at->second, c);
  }
  return repeated;
}

std::string name_faults(const std::vector<std::string>& names, std::size_t first) {
  std::string faults;
  const auto repeated = repeated_names(names, first);
  // `repeated` is in increasing order of its later column, so one iterator moving with c meets
  // each pair exactly once.
  auto next_repeat = repeated.begin();
  for (std::size_t c = first; c < names.size(); ++c) {
    if (names[c].empty()) {
      faults += (faults.empty() ? "" : "; ") + std::string("column ") +
                std::to_string(c + 1) + " has no name";
      continue;
    }
    if (next_repeat != repeated.end() && next_repeat->second == c) {
      faults += (faults.empty() ? "" : "; ") + std::string("columns ") +
                std::to_string(next_repeat->first + 1) + " and " + std::to_string(c + 1) +
                " are both named " + quoted(names[c]);
      ++next_repeat;
    }
  }
  return faults;
}

bool find_roles(const std::vector<std::string>& names, std::size_t first, bool positional,
                const ColumnChoice& choice, ColumnRoles& roles, std::string& error) {
  const std::vector<Role> wanted = wanted_roles(choice);
  std::size_t* slots[] = {&roles.family, &roles.individual, &roles.father, &roles.mother,
                          &roles.sex};
  std::string missing;
  for (std::size_t r = 0; r < wanted.size(); ++r) {
    const Role& role = wanted[r];
    std::optional<std::size_t> column;
    // A name the user gave must exist, or the call fails at once without trying the common names.
    if (!role.given.empty()) {
      column = column_named(names, first, role.given);
      if (!column) {
        error = "no column named '" + role.given + "' (" + role.option +
                "); the columns are " + listed(names, first);
        return false;
      }
    } else {
      for (const char* name : common_names(r))
        if ((column = column_named(names, first, name))) break;
    }
    if (column)
      *slots[r] = *column;
    else
      missing += (missing.empty() ? "" : ", ") + std::string(role.what) + " (" +
                 role.option + " NAME)";
  }
  if (!missing.empty()) {
    // The positional fallback needs at least five data columns past `first` and then overwrites
    // all five slots, including roles already found by name: with first 1, six names are enough.
    if (!positional || names.size() < first + 5) {
      error = "no column found for the " + missing + "; the columns are " +
              listed(names, first);
      return false;
    }
    // pedscreen's own layout: the first five columns, whatever their names.
    for (std::size_t r = 0; r < 5; ++r) *slots[r] = first + r;
  }
  // All ten pairs of roles are checked, since a common name or a user's name can send two roles to
  // one column.
  for (std::size_t r = 0; r < 5; ++r)
    for (std::size_t s = r + 1; s < 5; ++s)
      if (*slots[r] == *slots[s]) {
        error = std::string("the ") + wanted[r].what + " and " + wanted[s].what +
                " columns are both '" + names[*slots[r]] + "'";
        return false;
      }
  // Every column from `first` on that holds no role becomes a trait, in table order.
  roles.traits.clear();
  for (std::size_t c = first; c < names.size(); ++c)
    if (c != roles.family && c != roles.individual && c != roles.father &&
        c != roles.mother && c != roles.sex)
      roles.traits.push_back(c);
  return true;
}

}  // namespace prep
