// The slips people make when they write or edit a pedigree file by hand or
// by spreadsheet: each applied at one place of a file in pedscreen's layout,
// and a seeded maker of variants of a file with one slip each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace slips {

// A file as lines of fields; the header, when there is one, is line 0.
struct Line {
  // The fields in order; bytes() joins them with this line's separator, so a line keeps no spacing
  // of its own beyond that one string.
  std::vector<std::string> fields;
  // Written only between fields of this line, so a slip can change one line's separator and leave
  // every other line as it was.
  std::string separator = " ";
};

// A file as bytes() will write it: lines of fields, the ending put after each line, an optional
// byte order mark, and the missing-trait code that observed() compares with.
struct Draft {
  std::vector<Line> lines;
  // Appended after every line, the last one included, so a written file with lines always ends
  // with line_end.
  std::string line_end = "\n";
  bool bom = false;
  // Compared as exact text, so a missing trait spelled any other way (say "-9.0") counts as
  // observed.
  std::string missing = "-9";  // the trait code of the clean file

  // Starts with the UTF-8 byte order mark when bom is set; a Draft with no lines gives that mark
  // alone or the empty string.
  std::string bytes() const {
    std::string text = bom ? "\xEF\xBB\xBF" : "";
    for (const Line& line : lines) {
      for (std::size_t k = 0; k < line.fields.size(); ++k)
        text += (k ? line.separator : "") + line.fields[k];
      text += line_end;
    }
    return text;
  }
};

// A clean file: a header of six names, then one record per line.
inline Draft read_draft(const std::string& text) {
  Draft draft;
  std::istringstream lines(text);
  // Lines are split on newlines and then on any whitespace, so a trailing carriage return vanishes
  // and every parsed line keeps the default separator; missing stays at "-9".
  for (std::string line; std::getline(lines, line);) {
    Line fields;
    std::istringstream words(line);
    for (std::string word; words >> word;) fields.fields.push_back(word);
    // Blank lines are dropped, so line indexes count only lines that hold fields, and the first
    // such line is taken as the header.
    if (!fields.fields.empty()) draft.lines.push_back(fields);
  }
  return draft;
}

// Chooses one of the places where a slip can fall.
using Chooser = std::function<std::size_t(std::size_t count)>;

// Applies a slip and says where it fell (the changed lines as now written),
// or nothing when the file has no place for it.
using Apply = std::function<std::optional<std::string>(Draft&, const Chooser&)>;

struct Slip {
  const char* kind;  // number, separator, line end, header, id, sex, lines, family, bytes
  const char* name;
  // Changes the Draft in place; make_variant hands it a fresh copy of a clean file on each try.
  Apply apply;
};

namespace detail {

// Positions in a six-field record, used as indexes into Line::fields; kTrait is the last, index 5.
enum Field { kFam, kId, kFa, kMo, kSex, kTrait };

inline std::string shown(const Draft& d, std::size_t i) {
  const Line& line = d.lines[i];
  std::string text;
  for (std::size_t k = 0; k < line.fields.size(); ++k)
    text += (k ? line.separator : "") + line.fields[k];
  return "line " + std::to_string(i + 1) + ": " + text;
}

// The record lines (those after the header) that pass `keep`.
inline std::vector<std::size_t> records(
    const Draft& d, const std::function<bool(const std::vector<std::string>&)>& keep) {
  std::vector<std::size_t> found;
  // Starts at 1 to pass over the header and takes only lines of exactly six fields, so lines
  // already split, merged or shortened are never chosen.
  for (std::size_t i = 1; i < d.lines.size(); ++i)
    if (d.lines[i].fields.size() == 6 && keep(d.lines[i].fields)) found.push_back(i);
  return found;
}

inline bool observed(const Draft& d, const std::vector<std::string>& f) {
  return f[kTrait] != d.missing;
}

using Parents = std::set<std::pair<std::string, std::string>>;

// Every (family, id) pair that some record names as a father or mother; "0" means no parent and is
// left out. Ids count per family, so one id in two families is two people.
inline Parents parents(const Draft& d) {
  std::set<std::pair<std::string, std::string>> found;
  for (std::size_t i = 1; i < d.lines.size(); ++i) {
    const auto& f = d.lines[i].fields;
    if (f.size() != 6) continue;
    if (f[kFa] != "0") found.insert({f[kFam], f[kFa]});
    if (f[kMo] != "0") found.insert({f[kFam], f[kMo]});
  }
  return found;
}

// "177.9" in scientific notation with the exponent letter given: "1.779d2".
inline std::string scientific(const std::string& text, char letter) {
  std::string sign, body = text;
  // The sign is set aside and put back in front of the mantissa.
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    sign = body.substr(0, 1);
    body = body.substr(1);
  }
  const std::size_t point = body.find('.');
  const std::string whole = body.substr(0, point);
  // Without a point the whole text is the integer part and the fraction is empty.
  const std::string fraction = point == std::string::npos ? "" : body.substr(point + 1);
  std::string digits = whole + fraction;
  // The exponent starts one below the count of whole digits and drops by one per leading zero
  // stripped: "0.05" gives digits "005" at 0, then "5" at -2, written "5e-2"; trailing zeros only
  // shorten the mantissa, so "120" gives "1.2e2".
  long exponent = long(whole.size()) - 1;
  while (digits.size() > 1 && digits[0] == '0') digits.erase(0, 1), --exponent;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // One digit before the point and the rest after it; a single digit gets no point.
  const std::string mantissa =
      digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : "");
  return sign + mantissa + letter + std::to_string(exponent);
}

// A slip that rewrites one field of a record chosen among those that pass `where`.
inline Apply rewrite(
    Field field,
    std::function<bool(const Draft&, const Parents&, const std::vector<std::string>&)>
        where,
    std::function<std::string(const std::string&)> spell) {
  // The parent set is gathered before anything changes, and choose gets the count of matching
  // records, its result indexing that list; a file with no match declines the slip.
  return [=](Draft& d, const Chooser& choose) -> std::optional<std::string> {
    const Parents known = parents(d);
    const auto places = records(d, [&](const auto& f) { return where(d, known, f); });
    if (places.empty()) return std::nullopt;
    const std::size_t i = places[choose(places.size())];
    // records() kept only six-field lines, so the field index is in range.
    d.lines[i].fields[field] = spell(d.lines[i].fields[field]);
    return shown(d, i);
  };
}

inline Apply whole_file(std::function<void(Draft&)> change) {
  return [=](Draft& d, const Chooser&) -> std::optional<std::string> {
    change(d);
    return "every line; " + shown(d, 0) + " / " + shown(d, d.lines.size() > 1 ? 1 : 0);
  };
}

// Only the chosen record's separator changes; the header and the other lines keep theirs.
inline Apply one_line_separator(std::string separator) {
  return [=](Draft& d, const Chooser& choose) -> std::optional<std::string> {
    const auto places = records(d, [](const auto&) { return true; });
    if (places.empty()) return std::nullopt;
    const std::size_t i = places[choose(places.size())];
    d.lines[i].separator = separator;
    return shown(d, i);
  };
}

inline Apply header(std::function<void(std::vector<std::string>&)> change) {
  return [=](Draft& d, const Chooser&) -> std::optional<std::string> {
    change(d.lines[0].fields);
    return shown(d, 0);
  };
}

}  // namespace detail

// Every slip, grouped by kind. Controls (spellings pedscreen and the
// conversion both read as meant) sit beside the slips of their kind.
inline const std::vector<Slip>& all() {
  using namespace detail;
  // Filters for rewrite: each gets the Draft, the parent set gathered before the change, and the
  // record's fields.
  const auto any = [](const Draft&, const Parents&, const auto&) { return true; };
  const auto with_trait = [](const Draft& d, const Parents&, const auto& f) {
    return observed(d, f);
  };
  const auto decimal = [](const Draft& d, const Parents&, const auto& f) {
    return observed(d, f) && f[kTrait].find('.') != std::string::npos;
  };
  const auto without_trait = [](const Draft& d, const Parents&, const auto& f) {
    return !observed(d, f);
  };
  // A founder here is a record whose father field is "0"; the mother field is not looked at.
  const auto founder = [](const Draft&, const Parents&, const auto& f) {
    return f[kFa] == "0";
  };
  // A parent is anyone named as father or mother by a record of the same family.
  const auto parent = [](const Draft&, const Parents& known, const auto& f) {
    return known.count({f[kFam], f[kId]}) > 0;
  };
  // A child has a father and is nobody's parent, so changing its id or sex breaks no link from
  // another record.
  const auto child = [](const Draft&, const Parents& known, const auto& f) {
    return f[kFa] != "0" && known.count({f[kFam], f[kId]}) == 0;
  };
  // Builds a spell that ignores the old text and writes the given one.
  const auto to = [](std::string text) {
    return [text](const std::string&) { return text; };
  };
  // Built once on the first call; Variant keeps pointers into this vector, which is never changed
  // after.
  static const std::vector<Slip> slips = {
      {"number", "trait 1.5e2 (control)",
       rewrite(kTrait, with_trait, [](const auto& t) { return scientific(t, 'e'); })},
      {"number", "trait 1.5d2",
       rewrite(kTrait, with_trait, [](const auto& t) { return scientific(t, 'd'); })},
      {"number", "trait 1.5D2",
       rewrite(kTrait, with_trait, [](const auto& t) { return scientific(t, 'D'); })},
      {"number", "missing trait NULL", rewrite(kTrait, without_trait, to("NULL"))},
      {"number", "missing trait NA", rewrite(kTrait, without_trait, to("NA"))},
      {"number", "missing trait .", rewrite(kTrait, without_trait, to("."))},
      {"number", "trait 0.5, (trailing comma)",
       rewrite(kTrait, with_trait, [](const auto& t) { return t + ","; })},
      {"number", "trait 0,5 (decimal comma)",
       rewrite(kTrait, decimal,
               [](std::string t) {
                 // The decimal filter only passes traits with a point, so find returns a real
                 // position here.
                 t[t.find('.')] = ',';
                 return t;
               })},
      {"number", "trait 1e400", rewrite(kTrait, with_trait, to("1e400"))},
      {"number", "trait inf", rewrite(kTrait, with_trait, to("inf"))},
      {"number", "trait NaN", rewrite(kTrait, with_trait, to("NaN"))},
      {"number", "blank trait (five fields)",
       [](Draft& d, const Chooser& choose) -> std::optional<std::string> {
         const auto places = records(d, [](const auto&) { return true; });
         if (places.empty()) return std::nullopt;
         const std::size_t i = places[choose(places.size())];
         // Drops the last field, the trait, leaving five.
         d.lines[i].fields.pop_back();
         return shown(d, i);
       }},
      {"separator", "one line 1, 23, 0, 0, 2, -9", one_line_separator(", ")},
      {"separator", "one line 4,1,0,0,1,-9 (commas, no blanks)", one_line_separator(",")},
      {"separator", "one line with tabs", one_line_separator("\t")},
      {"separator", "one line with semicolons", one_line_separator(";")},
      {"separator", "tabs throughout", whole_file([](Draft& d) {
         // Every line, the header included, gets the new separator.
         for (Line& line : d.lines) line.separator.assign(1, '\t');
       })},
      {"separator", "commas throughout", whole_file([](Draft& d) {
         for (Line& line : d.lines) line.separator.assign(1, ',');
       })},
      {"separator", "semicolons throughout", whole_file([](Draft& d) {
         for (Line& line : d.lines) line.separator.assign(1, ';');
       })},
      {"line end", "CRLF", whole_file([](Draft& d) { d.line_end = "\r\n"; })},
      {"line end", "byte order mark", whole_file([](Draft& d) { d.bom = true; })},
      {"header", "no header",
       [](Draft& d, const Chooser&) -> std::optional<std::string> {
         d.lines.erase(d.lines.begin());
         return "header removed; " + shown(d, 0);
       }},
      {"header", "five names", header([](auto& names) { names.pop_back(); })},
      {"header", "seven names over six fields",
       header([](auto& names) { names.push_back("cm"); })},
      {"header", "trait named height,cm",
       header([](auto& names) { names.back() += ",cm"; })},
      {"header", "names fam id fa mo sex height,cm", header([](auto& names) {
         names = {"fam", "id", "fa", "mo", "sex", "height,cm"};
       })},
      {"id", "text id of a child",
       rewrite(kId, child, [](const auto& t) { return "P" + t; })},
      {"id", "id with leading zeros (control)",
       rewrite(kId, any, [](const auto& t) { return "00" + t; })},
      {"id", "id past 2147483647",
       rewrite(kId, child, [](const auto&) { return std::string("3000000000"); })},
      {"id", "quoted id",
       rewrite(kId, child, [](const auto& t) { return "\"" + t + "\""; })},
      {"id", "unknown father NA", rewrite(kFa, founder, to("NA"))},
      {"id", "unknown father 00 (control)", rewrite(kFa, founder, to("00"))},
      {"id", "mother written +104 (control)",
       rewrite(kMo, child, [](const auto& t) { return "+" + t; })},
      {"id", "text family",
       [](Draft& d, const Chooser& choose) -> std::optional<std::string> {
         const auto places = records(d, [](const auto&) { return true; });
         // A family is drawn from the records, and every record of it is prefixed with "F", so the
         // family stays whole under its new name.
         const std::string fam = d.lines[places[choose(places.size())]].fields[kFam];
         // Record indexes start at 1, so 0 means no record of the family has been seen yet.
         std::size_t first = 0;
         for (std::size_t i : places)
           if (d.lines[i].fields[kFam] == fam) {
             d.lines[i].fields[kFam] = "F" + fam;
             if (!first) first = i;
           }
         return "every record of family " + fam + "; " + shown(d, first);
       }},
      {"sex", "sex 0 of a child", rewrite(kSex, child, to("0"))},
      {"sex", "sex 0 of a parent", rewrite(kSex, parent, to("0"))},
      {"sex", "sex 3", rewrite(kSex, any, to("3"))},
      {"sex", "sex as M/F",
       rewrite(kSex, any,
               [](const auto& t) {
                 // Only "1" and "2" are respelled; any other code comes back unchanged.
                 return std::string(t == "1" ? "M" : t == "2" ? "F" : t);
               })},
      {"lines", "record over two lines",
       [](Draft& d, const Chooser& choose) -> std::optional<std::string> {
         const auto places = records(d, [](const auto&) { return true; });
         if (places.empty()) return std::nullopt;
         const std::size_t i = places[choose(places.size())];
         // The trait goes to a new one-field line right after; neither line then has six fields,
         // so records() skips both afterwards.
         Line trait{{d.lines[i].fields.back()}};
         d.lines[i].fields.pop_back();
         d.lines.insert(d.lines.begin() + long(i) + 1, trait);
         return shown(d, i) + " / " + shown(d, i + 1);
       }},
      {"lines", "two records on one line",
       [](Draft& d, const Chooser& choose) -> std::optional<std::string> {
         auto places = records(d, [](const auto&) { return true; });
         if (places.size() < 2) return std::nullopt;
         // The last record is left out of the choice so that a line follows the chosen one.
         places.pop_back();
         const std::size_t i = places[choose(places.size())];
         for (const std::string& field : d.lines[i + 1].fields)
           d.lines[i].fields.push_back(field);
         d.lines.erase(d.lines.begin() + long(i) + 1);
         return shown(d, i);
       }},
      {"family", "split family (a record moved to the end)",
       [](Draft& d, const Chooser& choose) -> std::optional<std::string> {
         // Any record not of the last line's family can be moved to the end, which separates it
         // from the rest of its family; when every record shares that family, the slip declines.
         const std::string last = d.lines.back().fields[kFam];
         const auto places = records(d, [&](const auto& f) { return f[kFam] != last; });
         if (places.empty()) return std::nullopt;
         const std::size_t i = places[choose(places.size())];
         const Line moved = d.lines[i];
         d.lines.erase(d.lines.begin() + long(i));
         d.lines.push_back(moved);
         // Reports the line number the record had before the move, then where it now stands.
         return "moved from line " + std::to_string(i + 1) + " to " +
                shown(d, d.lines.size() - 1);
       }},
      {"family", "duplicate record",
       [](Draft& d, const Chooser& choose) -> std::optional<std::string> {
         const auto places = records(d, [](const auto&) { return true; });
         if (places.empty()) return std::nullopt;
         const std::size_t i = places[choose(places.size())];
         // The copy goes right after the original, so the reported line is the copy.
         d.lines.insert(d.lines.begin() + long(i) + 1, d.lines[i]);
         return shown(d, i + 1);
       }},
      {"bytes", "Latin-1 trait name",
       header([](auto& names) { names.back() = "H\xF6he"; })},
      {"bytes", "NUL byte in a trait",
       rewrite(kTrait, with_trait,
               [](const auto& t) { return t + std::string(1, '\0'); })},
      {"bytes", "empty file",
       [](Draft& d, const Chooser&) -> std::optional<std::string> {
         // bytes() then writes nothing, or only the byte order mark when bom is set.
         d.lines.clear();
         return "no lines";
       }},
  };
  return slips;
}

// splitmix64: the same numbers for a seed on every platform.
class Random {
 public:
  // The same seed gives the same sequence; each call advances the state by a fixed constant and
  // mixes it.
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Reduced modulo n, so n must be above zero; the result lies in [0, n).
  std::size_t below(std::size_t n) { return std::size_t(next() % n); }

 private:
  std::uint64_t state_;
};

// The result of make_variant: which clean file, which slip, where it fell and the bytes of the
// changed file.
struct Variant {
  std::size_t source = 0;  // index of the clean file
  const Slip* slip = nullptr;
  std::string where;
  std::string bytes;
};

// One slip at a place drawn from the seed, in one of the clean files.
inline Variant make_variant(std::uint64_t seed, const std::vector<Draft>& sources) {
  Random random(seed);
  Variant variant;
  // sources must not be empty, since below(0) would divide by zero.
  variant.source = random.below(sources.size());
  // Slip and place are drawn from the same generator, so one seed fixes both.
  const Chooser choose = [&](std::size_t count) { return random.below(count); };
  // Tries slips until one has a place; each try starts from a fresh copy, so a declined slip
  // leaves no trace. Whole-file slips never decline, so the loop ends.
  for (;;) {
    const Slip& slip = all()[random.below(all().size())];
    Draft draft = sources[variant.source];
    if (auto where = slip.apply(draft, choose)) {
      variant.slip = &slip;
      variant.where = *where;
      variant.bytes = draft.bytes();
      return variant;
    }
  }
}

}  // namespace slips
