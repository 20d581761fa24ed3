// Naming lines, families and persons in findings.
#include "prep/read/naming.h"

namespace prep {

// Each helper uses the caller's function only when naming is non-null and that function is set;
// otherwise it names things by the file's own line numbers and ids.
std::string line_name(const Naming* naming, std::uint64_t line) {
  if (naming && naming->line) return naming->line(line);
  return "line " + std::to_string(line);
}

std::string family_name(const Naming* naming, std::string_view family) {
  if (naming && naming->family) return naming->family(family);
  return "family " + std::string(family);
}

std::string person_name(const Naming* naming, std::string_view family,
                        std::string_view person) {
  if (naming && naming->person) return naming->person(family, person);
  return "family " + std::string(family) + ", person " + std::string(person);
}

// The file's own form is the bare person id, without the family.
std::string id_name(const Naming* naming, std::string_view family,
                    std::string_view person) {
  if (naming && naming->id) return naming->id(family, person);
  return std::string(person);
}

// A naming always supplies its own spelling of the option, even when it is empty.
std::string missing_option(const Naming* naming) {
  return naming ? naming->missing_option : "--missing";
}

}  // namespace prep
