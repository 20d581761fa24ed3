// The six roles of a pedigree record's fields, in the order of pedscreen's
// columns, and their names in messages: stated once for every command of
// pedscreen-prep and for R.
#pragma once

namespace prep {

enum Role { kFamily = 0, kIndividual, kFather, kMother, kSex, kTrait };
inline constexpr int kRoleCount = 6;

// "family", "individual", "father", "mother", "sex", "trait"; "value" for
// a number that is no role.
constexpr const char* role_name(long long role) {
  constexpr const char* kNames[kRoleCount] = {"family", "individual", "father",
                                              "mother", "sex",        "trait"};
  return role >= 0 && role < kRoleCount ? kNames[role] : "value";
}

}  // namespace prep
