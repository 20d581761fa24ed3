// The plainest record line, taken in one pass: five integers and a plain
// number between blanks, as nearly every line of a file in pedscreen's
// layout is written. Whatever this pass does not take goes the careful
// road, which gives the same record for every line this pass takes.
#include "prep/read/table.h"
#include "prep/read/blanks.h"
#include "recordio/plain_number.h"

namespace prep {
bool Table::plain_record(const Line& line, Record& record) {
  const char* p = line.text.data();
  const char* const end = p + line.text.size();
  for (int k = 0; k < 5; ++k) {
    while (p < end && is_blank(*p)) ++p;
    const char* const start = p;
    const bool negative = p < end && *p == '-';
    p += negative;
    const char* const digits = p;
    std::int32_t v = 0;
    while (p < end && static_cast<unsigned>(*p - '0') < 10u && p - digits < 9)
      v = v * 10 + (*p++ - '0');
    if (p == digits || p == end || !is_blank(*p)) return false;
    record.ids[k] = negative ? -v : v;
    record.text[k] = std::string_view(start, static_cast<std::size_t>(p - start));
  }
  const std::string_view sex = record.text[kSex];
  if ((sex != "1" && sex != "2") || record.text[kIndividual] == "0") return false;
  while (p < end && is_blank(*p)) ++p;
  // The line's bytes go on past its text to a line end or a NUL, which
  // stops the scan.
  const auto* start = reinterpret_cast<const unsigned char*>(p);
  const recordio::PlainNumber number = recordio::scan_plain_number(start);
  const char* after = reinterpret_cast<const char*>(number.end);
  if (!number.applies() || after > end || !number.real(record.trait)) return false;
  for (const char* q = after; q < end; ++q)
    if (!is_blank(*q)) return false;
  record.text[kTrait] = std::string_view(p, static_cast<std::size_t>(after - p));
  bool missing = record.trait == header_.missing_code;
  for (const std::string& spelling : header_.missing)
    missing = missing || record.text[kTrait] == spelling;
  record.trait_state = missing ? TraitState::missing : TraitState::value;
  record.sex = sex[0] - '0';
  record.value_line = record.line;
  for (bool& q : record.quoted) q = false;
  record.plain = true;
  return true;
}

}  // namespace prep
