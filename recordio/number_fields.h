#pragma once
// Number fields of edited output: Iw, Iw.m, Fw.d, Ew.d and Ew.dEe. Each field
// is exactly w characters, rendered from the exact stored value, rounded once
// to nearest with ties to even; a number that does not fit is w asterisks.

#include <cstdint>
#include <string>

namespace recordio {

inline constexpr int kAbsent = -1;  // m or e not given

void append_integer_field(std::string& out, std::int32_t value, int w, int m = kAbsent);
void append_fixed_field(std::string& out, float value, int w, int d);
// Ew.d without an exponent width, as the report uses it, keeps recent fields
// by value: the columns of a report repeat their values (traits are measured
// to a fixed resolution). A hit gives the text a miss would have rendered.
struct ExponentFieldCache {
  struct Slot {
    std::uint32_t bits = 0;
    int w = -1;
    int d = -1;
    char text[16];
  };
  static constexpr int kWidest = 16;  // wider fields are never kept
  Slot slots[512];
};

// With a cache, recent fields are taken from it and new ones kept in it.
void append_exponent_field(std::string& out, float value, int w, int d, int e = kAbsent,
                           ExponentFieldCache* cache = nullptr);

}  // namespace recordio
