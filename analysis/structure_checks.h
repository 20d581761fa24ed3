#pragma once
// Pedigree structure checks: sex codes, parents in the role that fits their
// sex, and individuals listed twice in one family.

#include <cstdint>
#include <functional>
#include <memory_resource>

#include "analysis/run_state.h"

namespace analysis {

// The parent column in which a person was named against their sex.
enum class ParentRole { none, father, mother };

struct StructureError {
  enum class Kind { sex_code, parent_role, duplicate };
  Kind kind;
  std::int32_t person;      // id of the record checked
  std::int32_t sex;         // sex of the record checked
  ParentRole named_as;      // parent_role only; none otherwise
  std::int32_t line;        // 1-based row of the record checked
  std::int32_t other_line;  // parent_role: row naming the person as parent;
                            // duplicate: the later row; sex_code: 0
};

// Reports every error through `report` and returns their number. Errors come
// grouped by the record checked, in file order: its sex-code error, or else
// its role errors by other line, then its duplicates by other line. A
// person's family is every record with the same fam anywhere in the file,
// not only in its block. The working arrays come from `work`.
std::int32_t check_structure(
    const PedigreeRecord* rows, std::int32_t n,
    const std::function<void(const StructureError&)>& report,
    std::pmr::memory_resource* work = std::pmr::get_default_resource());

}  // namespace analysis
