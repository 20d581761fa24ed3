// What an id field means, for every command of pedscreen-prep and for R:
// the number pedscreen reads from it (a sign, leading zeros and one comma
// that ends the value are its reader's own spelling: +104, 0104 and 104, are
// the one person 104), or a text that is no number, or no id at all (a
// spelling of a missing value). A parent given as no id, or as the number 0,
// is not known.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prep {

enum class IdKind {
  number,     // value holds it
  missing,    // empty, ".", "-", NA, ...: no id
  too_large,  // digits beyond a 4-byte integer, which pedscreen cannot read
  text        // any other text, such as F12
};

struct Id {
  IdKind kind = IdKind::text;
  std::int32_t value = 0;  // the number; 0 when missing

  bool is_number() const { return kind == IdKind::number; }
  // As a parent: not known.
  bool unknown_parent() const {
    return kind == IdKind::missing || (kind == IdKind::number && value == 0);
  }
};

Id id_of(std::string_view text);

// The id as one spelling, so that two spellings of one person match: a
// number in plain digits (with a minus when negative), any other text as it
// stands. Returns `text` itself when it is that spelling already, else the
// spelling made in `scratch`.
std::string_view id_key(std::string_view text, std::string& scratch);

// Whether the id spelt `a` comes before `b` (both as id_key spells them) in
// the order that a file with a split family is written in, so that any
// order of its lines gives the same pedigree: numbers by their value before
// any text; texts as people read them, a run of digits by its value (F4
// before F10), and their bytes between spellings that read alike (F04 and
// F4, which are two people).
bool id_key_before(std::string_view a, std::string_view b);

}  // namespace prep
