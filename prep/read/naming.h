// How findings name a line of the file, a family and a person: by the
// file's own line numbers and ids, unless the caller holds the data another
// way (the R package: the rows of a frame and the frame's own ids) and says
// how to name them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace prep {

struct Naming {
  // Each left empty names as the file does.
  std::function<std::string(std::uint64_t line)> line;
  std::function<std::string(std::string_view family)> family;
  std::function<std::string(std::string_view family, std::string_view person)> person;
  // A person's id alone, as a parent is named.
  std::function<std::string(std::string_view family, std::string_view person)> id;
  // How the user gives the missing code.
  std::string missing_option = "--missing";
};

// "line 12", "family 3", "family 3, person 12", "12", "--missing"; a null naming
// is the file's own.
std::string line_name(const Naming* naming, std::uint64_t line);
std::string family_name(const Naming* naming, std::string_view family);
std::string person_name(const Naming* naming, std::string_view family,
                        std::string_view person);
std::string id_name(const Naming* naming, std::string_view family,
                    std::string_view person);
std::string missing_option(const Naming* naming);

}  // namespace prep
