// A frame's pedigree columns read as pedscreen-prep reads a file's fields,
// and coded as convert writes them: what an id, an unknown parent and a sex
// mean is the reader's (prep/read), and which ids are kept or numbered is
// convert's (kept_ids.h), so that a frame and the file written from it are
// the same records.
#include <Rcpp.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "prep/read/family_order.h"
#include "prep/read/ids.h"
#include "prep/read/kept_ids.h"
#include "prep/read/table.h"
#include "prep/read/text_numbers.h"
#include "prep/read/values.h"

namespace {

// A table from keys to small numbers, open-addressed: a frame of a million
// rows asks it several million times, once per value.
class NumberTable {
 public:
  explicit NumberTable(std::size_t expected) {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    keys_.assign(size, 0);
    values_.assign(size, kEmpty);
    set_size(size);
  }
  // The number of `key`, or UINT32_MAX when it has none yet; `slot` is
  // where it goes.
  std::uint32_t find(std::uint64_t key, std::size_t& slot) const {
    // The product's top bits, which every bit of the key moves.
    slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    while (values_[slot] != kEmpty && keys_[slot] != key) slot = (slot + 1) & mask_;
    return values_[slot];
  }
  void put(std::size_t slot, std::uint64_t key, std::uint32_t value) {
    keys_[slot] = key;
    values_[slot] = value;
    if (2 * ++count_ > keys_.size()) grow();
  }

  static constexpr std::uint32_t kEmpty = UINT32_MAX;

 private:
  void grow() {
    std::vector<std::uint64_t> keys;
    std::vector<std::uint32_t> values;
    keys.swap(keys_);
    values.swap(values_);
    keys_.assign(2 * keys.size(), 0);
    values_.assign(2 * keys.size(), kEmpty);
    set_size(keys_.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (values[k] == kEmpty) continue;
      std::size_t slot = 0;
      find(keys[k], slot);
      keys_[slot] = keys[k];
      values_[slot] = values[k];
    }
  }

  void set_size(std::size_t size) {
    mask_ = size - 1;
    shift_ = 64;
    for (std::size_t s = size; s > 1; s /= 2) --shift_;
  }

  std::vector<std::uint64_t> keys_;
  std::vector<std::uint32_t> values_;
  std::size_t mask_ = 0;
  int shift_ = 64;
  std::size_t count_ = 0;
};

// A text's bytes as a file would hold them: UTF-8. Ids are mostly short and
// plain ASCII, taken as they stand; only others are translated.
std::string_view utf8_text(SEXP string) {
  const char* bytes = CHAR(string);
  const auto length = static_cast<std::size_t>(LENGTH(string));
  for (std::size_t k = 0; k < length; ++k)
    if (static_cast<unsigned char>(bytes[k]) >= 0x80) return Rf_translateCharUTF8(string);
  return {bytes, length};
}

// What one spelling of an id means, and which person it is: for a number,
// the number (flagged above any text's index); for any other text, the
// index of its one spelling (id_key) among the frame's texts.
struct Meaning {
  prep::Id id;
  std::uint64_t person = 0;
};

constexpr std::uint64_t kNumberPerson = std::uint64_t{1} << 32;

// The meanings of the frame's id texts. A number is read where it stands;
// a text that is no number is read once, as R keeps one string for equal
// texts and it is found again by its address, and spellings of one person
// meet in a table of their one spelling.
class IdTexts {
 public:
  explicit IdTexts(std::size_t expected) : by_string_(expected) {}

  // The one spelling (id_key) of an id that is no number; empty for no id.
  std::string_view key(const Meaning& m) const {
    if (m.id.kind == prep::IdKind::missing) return {};
    return keys_[static_cast<std::size_t>(m.person)];
  }

  Meaning of(SEXP string) {
    // Most ids are a few plain digits, which are that number whatever else
    // the reader allows around a number: read in one pass over the bytes,
    // up to the end that every R string has (it holds no other zero byte).
    const char* const bytes = CHAR(string);
    std::int32_t value = 0;
    std::size_t k = 0;
    for (; k < 9 && bytes[k] >= '0' && bytes[k] <= '9'; ++k)
      value = 10 * value + (bytes[k] - '0');
    if (k > 0 && bytes[k] == '\0')
      return {{prep::IdKind::number, value},
              kNumberPerson | static_cast<std::uint32_t>(value)};
    const std::string_view text = utf8_text(string);
    const prep::Id id = prep::id_of(text);
    if (id.is_number()) return {id, kNumberPerson | static_cast<std::uint32_t>(id.value)};
    const auto address = reinterpret_cast<std::uintptr_t>(string);
    std::size_t slot = 0;
    const std::uint32_t known = by_string_.find(address, slot);
    if (known != NumberTable::kEmpty) return {id, known};
    const std::uint32_t person = person_of(prep::id_key(text, scratch_));
    by_string_.put(slot, address, person);
    return {id, person};
  }

 private:
  // The index of an id's one spelling among the frame's, as convert finds
  // a family's: a text new to the table takes the next.
  std::uint32_t person_of(std::string_view key) {
    const auto next = static_cast<std::uint32_t>(keys_.size());
    const std::uint32_t found = by_key_.find_or_add(
        key, next, [this](std::uint32_t k) { return std::string_view(keys_[k]); });
    if (found == next) keys_.emplace_back(key);
    return found;
  }

  NumberTable by_string_;
  prep::TextIndex by_key_;
  std::vector<std::string> keys_;
  std::string scratch_;
};

// R's NA: no id, as an empty field or "NA" in a file.
constexpr Meaning kNoId{{prep::IdKind::missing, 0}, UINT32_MAX};

// One column of ids: integers (NA for none), or texts (a character vector,
// or a factor's labels).
class IdColumn {
 public:
  explicit IdColumn(SEXP x) : values_(x) {
    if (Rf_isFactor(x)) {
      levels_ = Rf_getAttrib(x, R_LevelsSymbol);
      level_count_ = Rf_xlength(levels_);
    } else if (TYPEOF(x) != STRSXP && TYPEOF(x) != INTSXP) {
      Rcpp::stop("an id column must be integer, text or a factor");
    }
    strings_ = TYPEOF(x) == STRSXP;
    // The strings where R holds them, read in place; none for a vector that
    // makes its elements when asked (ALTREP), which is asked row by row.
    if (strings_) held_ = static_cast<const SEXP*>(DATAPTR_OR_NULL(x));
  }
  bool text() const { return strings_ || levels_ != R_NilValue; }

  // The row's value: its meaning and its person, a number for an integer
  // column. A family's rows, and the sibs of one pair of parents, mostly
  // stand together and bear the one string: read once for the run.
  Meaning at(R_xlen_t k, IdTexts& texts) {
    if (strings_) {
      SEXP s = held_ ? held_[k] : STRING_ELT(values_, k);
      if (s == NA_STRING) return kNoId;
      if (s != last_) {
        last_meaning_ = texts.of(s);
        last_ = s;
      }
      return last_meaning_;
    }
    const int v = INTEGER(values_)[k];
    if (v == NA_INTEGER) return kNoId;
    if (levels_ != R_NilValue) {
      // A code past the levels (a factor built by hand) names nobody.
      if (v < 1 || v > level_count_) return kNoId;
      return texts.of(STRING_ELT(levels_, v - 1));
    }
    return {{prep::IdKind::number, v}, kNumberPerson | static_cast<std::uint32_t>(v)};
  }

 private:
  SEXP values_;
  SEXP levels_ = R_NilValue;
  R_xlen_t level_count_ = 0;
  bool strings_ = false;
  const SEXP* held_ = nullptr;
  SEXP last_ = nullptr;  // the string last read, and what it means
  Meaning last_meaning_;
};

// A missing value's Meaning: no id at all.
bool no_id(const Meaning& m) { return m.id.kind == prep::IdKind::missing; }

// An id as id_key spells it; a number's digits are made in `digits`.
std::string_view key_text(const Meaning& m, const IdTexts& texts, char (&digits)[16]) {
  if (!m.id.is_number()) return texts.key(m);
  const auto end = std::to_chars(digits, digits + sizeof digits, m.id.value).ptr;
  return {digits, static_cast<std::size_t>(end - digits)};
}

// Whether id `a` comes before `b` in the order a frame with a split family
// is screened in, as convert writes such a file (family_order.h).
bool id_before(const Meaning& a, const Meaning& b, const IdTexts& texts) {
  if (a.id.is_number() && b.id.is_number()) return a.id.value < b.id.value;
  char x[16], y[16];
  return prep::id_key_before(key_text(a, texts, x), key_text(b, texts, y));
}

// The sex codes of a column as the reader takes a file's sex field: 1 for
// 1, M, male; 2 for 2, F, female (any case); 0, unknown, for anything else.
Rcpp::IntegerVector sex_codes(SEXP x) {
  const R_xlen_t n = Rf_xlength(x);
  Rcpp::IntegerVector codes(Rcpp::no_init(n));
  int* const out = codes.begin();  // written in place, each row once
  const auto text_code = [](SEXP s) {
    if (s == NA_STRING) return 0;
    return prep::sex_code(utf8_text(s)).value_or(0);
  };
  const auto number_code = [](double v) { return v == 1.0 ? 1 : v == 2.0 ? 2 : 0; };
  if (Rf_isFactor(x)) {
    SEXP levels = Rf_getAttrib(x, R_LevelsSymbol);
    std::vector<int> level_codes(static_cast<std::size_t>(Rf_xlength(levels)));
    for (R_xlen_t k = 0; k < Rf_xlength(levels); ++k)
      level_codes[static_cast<std::size_t>(k)] = text_code(STRING_ELT(levels, k));
    const int* v = INTEGER(x);
    for (R_xlen_t k = 0; k < n; ++k)
      out[k] = v[k] < 1 || static_cast<std::size_t>(v[k]) > level_codes.size()
                   ? 0
                   : level_codes[static_cast<std::size_t>(v[k] - 1)];
    return codes;
  }
  switch (TYPEOF(x)) {
    case STRSXP: {
      // Few distinct spellings, men and women in turn: each read once, and
      // found again among those met.
      constexpr std::size_t kMet = 8;
      SEXP met[kMet] = {};
      int met_code[kMet] = {};
      std::size_t next = 0;
      // The strings where R holds them, read in place, unless the vector
      // makes its elements when asked (ALTREP).
      const auto* const held = static_cast<const SEXP*>(DATAPTR_OR_NULL(x));
      for (R_xlen_t k = 0; k < n; ++k) {
        SEXP s = held ? held[k] : STRING_ELT(x, k);
        // Men and women follow no order a branch could foresee: the first
        // two spellings met are told apart by a choice, not a jump.
        const bool first = s == met[0];
        if (first | (s == met[1])) {
          out[k] = first ? met_code[0] : met_code[1];
          continue;
        }
        std::size_t at = 2;
        while (at < kMet && met[at] != s) ++at;
        if (at == kMet) {
          at = next;
          next = (next + 1) % kMet;
          met[at] = s;
          met_code[at] = text_code(s);
        }
        out[k] = met_code[at];
      }
      return codes;
    }
    case INTSXP:
    case LGLSXP: {
      const int* v = TYPEOF(x) == INTSXP ? INTEGER(x) : LOGICAL(x);
      for (R_xlen_t k = 0; k < n; ++k)
        out[k] = v[k] == NA_INTEGER ? 0 : number_code(v[k]);
      return codes;
    }
    case REALSXP: {
      const double* v = REAL(x);
      for (R_xlen_t k = 0; k < n; ++k) out[k] = number_code(v[k]);
      return codes;
    }
    default:
      Rcpp::stop("the sex column must be text, a factor or numbers");
  }
}

}  // namespace

// The pedigree's columns as the screen's integer codes, as convert writes
// the same records, in the order it writes them: the frame's own, or, when
// a family's rows stand apart, that of the families' ids and then of the
// rows' own (family_order.h). Families keep their numbers when every one is
// a positive number that fits the report, else they are numbered in that
// order. A family keeps its ids when all of them and its known parents are
// such numbers; in any other family the individuals are numbered in that
// order, then the parents without a row of their own in the order of their
// first mention (each row's father, then its mother). So the codes of a
// split frame, sorted by family and id, are the rows in convert's order
// (join_families). Unknown parents are 0. `missing_family` and `missing_id`
// are the rows (1-based) whose family or individual is no id at all.
// [[Rcpp::export(name = ".read_frame")]]
Rcpp::List read_frame(SEXP fam, SEXP id, SEXP dad, SEXP mom, SEXP sex) {
  IdColumn family_column(fam), columns[3] = {IdColumn(id), IdColumn(dad), IdColumn(mom)};
  const R_xlen_t n = Rf_xlength(id);
  IdTexts texts(1024);
  // Every element is written below: no need to clear them first.
  Rcpp::IntegerVector F(Rcpp::no_init(n)), I(Rcpp::no_init(n)), D(Rcpp::no_init(n)),
      M(Rcpp::no_init(n));
  // Written in place: Rcpp's indexing asks R for the length at every row.
  int* const codes[3] = {I.begin(), D.begin(), M.begin()};
  std::vector<int> missing_family, missing_id;

  // Families: each row's family by its first row, and whether every family
  // keeps its number.
  std::vector<std::uint32_t> family(static_cast<std::size_t>(n));
  std::vector<int> kept_number;      // per family; 0 when not kept
  std::vector<Meaning> family_id;    // per family
  bool split = false;                // a family's rows stand apart
  std::vector<std::uint32_t> place;  // per family: its place in the order written
  {
    NumberTable number_of(1024);
    bool kept = true;
    std::uint64_t previous_key = UINT64_MAX;
    std::uint32_t previous = 0;
    for (R_xlen_t k = 0; k < n; ++k) {
      const Meaning m = family_column.at(k, texts);
      if (no_id(m)) missing_family.push_back(static_cast<int>(k) + 1);
      // Integers and texts never share a column: the person index is the key.
      const std::uint64_t key = m.person;
      if (key != previous_key) {
        std::size_t slot = 0;
        previous = number_of.find(key, slot);
        if (previous == NumberTable::kEmpty) {
          previous = static_cast<std::uint32_t>(kept_number.size());
          number_of.put(slot, key, previous);
          const auto value = prep::kept_id(m.id, prep::kLargestKeptFamily);
          kept = kept && value;
          kept_number.push_back(value.value_or(0));
          family_id.push_back(m);
        } else {
          split = true;
        }
        previous_key = key;
      }
      family[static_cast<std::size_t>(k)] = previous;
    }
    // Their places in the order written: as they come, or by their ids.
    if (split) {
      place =
          prep::family_places(kept_number.size(), [&](std::uint32_t f, std::uint32_t g) {
            return id_before(family_id[f], family_id[g], texts);
          });
    } else {
      place.resize(kept_number.size());
      std::iota(place.begin(), place.end(), std::uint32_t{0});
    }
    int* const families = F.begin();
    for (R_xlen_t k = 0; k < n; ++k) {
      const std::uint32_t f = family[static_cast<std::size_t>(k)];
      families[k] = kept ? kept_number[f] : static_cast<int>(place[f]) + 1;
    }
  }

  // Individuals and parents; which families keep their ids.
  std::vector<char> renumbered(kept_number.size(), 0);
  for (R_xlen_t k = 0; k < n; ++k) {
    const std::uint32_t f = family[static_cast<std::size_t>(k)];
    for (int c = 0; c < 3; ++c) {
      const Meaning m = columns[c].at(k, texts);
      const bool unknown = c > 0 && m.id.unknown_parent();
      if (c == 0 && no_id(m)) missing_id.push_back(static_cast<int>(k) + 1);
      codes[c][k] = unknown ? 0 : m.id.value;
      if (!unknown && !prep::kept_id(m.id, prep::kLargestKeptId)) renumbered[f] = 1;
    }
  }
  bool any_renumbered = false;
  for (char r : renumbered) any_renumbered = any_renumbered || r;
  if (any_renumbered) {
    NumberTable number_of(static_cast<std::size_t>(n) + 16);
    std::vector<int> used(kept_number.size(), 0);  // numbers given in each family
    const auto number = [&](std::uint32_t f, const Meaning& m) {
      const std::uint64_t key = (static_cast<std::uint64_t>(f) << 33) | m.person;
      std::size_t slot = 0;
      std::uint32_t found = number_of.find(key, slot);
      if (found == NumberTable::kEmpty) {
        found = static_cast<std::uint32_t>(++used[f]);
        number_of.put(slot, key, found);
      }
      return static_cast<int>(found);
    };
    // The rows in the order written: the frame's, or that of the ids.
    std::vector<R_xlen_t> order;
    if (split) {
      std::vector<Meaning> own(static_cast<std::size_t>(n));
      for (R_xlen_t k = 0; k < n; ++k)
        own[static_cast<std::size_t>(k)] = columns[0].at(k, texts);
      prep::split_family_order(
          static_cast<std::size_t>(n), place.size(),
          [&](std::size_t k) { return place[family[k]]; },
          [&](R_xlen_t a, R_xlen_t b) {
            return id_before(own[static_cast<std::size_t>(a)],
                             own[static_cast<std::size_t>(b)], texts);
          },
          order);
    }
    const auto row = [&order](R_xlen_t k) {
      return order.empty() ? k : order[static_cast<std::size_t>(k)];
    };
    // The rows' own ids first, then the parents, as convert writes a family.
    for (R_xlen_t j = 0; j < n; ++j) {
      const R_xlen_t k = row(j);
      const std::uint32_t f = family[static_cast<std::size_t>(k)];
      if (renumbered[f]) codes[0][k] = number(f, columns[0].at(k, texts));
    }
    for (R_xlen_t j = 0; j < n; ++j) {
      const R_xlen_t k = row(j);
      const std::uint32_t f = family[static_cast<std::size_t>(k)];
      if (!renumbered[f]) continue;
      for (int c = 1; c < 3; ++c) {
        const Meaning m = columns[c].at(k, texts);
        codes[c][k] = m.id.unknown_parent() ? 0 : number(f, m);
      }
    }
  }
  return Rcpp::List::create(Rcpp::Named("fam") = F, Rcpp::Named("id") = I,
                            Rcpp::Named("dad") = D, Rcpp::Named("mom") = M,
                            Rcpp::Named("sex") = sex_codes(sex),
                            Rcpp::Named("missing_family") = missing_family,
                            Rcpp::Named("missing_id") = missing_id);
}

// The sex codes of a column, as the frame's reading gives them.
// [[Rcpp::export(name = ".sex_codes")]]
Rcpp::IntegerVector sex_codes_of(SEXP x) { return sex_codes(x); }

// A name as the report and a results folder hold it: letters, digits, '_',
// '.' and '-', any other character '_'.
// [[Rcpp::export(name = ".plain_name")]]
std::string plain_name_of(std::string name) { return prep::plain_name(name); }

// A trait column of text read as the reader reads a file's trait field: a
// spelling of a missing value is missing, a number may have a decimal comma
// or an exponent letter d, and any other text is no number, taken as
// missing and named. Values are the doubles nearest the numbers, as a
// numeric column read by R holds them. `not_number` and `not_finite` are
// rows (1-based).
// [[Rcpp::export(name = ".trait_texts")]]
Rcpp::List trait_texts(Rcpp::CharacterVector text) {
  prep::Header header;  // no spelling of a missing value besides the common ones
  header.missing_code = std::numeric_limits<float>::quiet_NaN();
  const R_xlen_t n = text.size();
  Rcpp::NumericVector values(n, NA_REAL);
  std::vector<int> not_number, not_finite;
  for (R_xlen_t k = 0; k < n; ++k) {
    SEXP s = STRING_ELT(text, k);
    if (s == NA_STRING) continue;
    const std::string_view field = utf8_text(s);
    float value = 0.0f;
    switch (prep::trait_of(field, header, value)) {
      case prep::TraitState::value: {
        double exact = 0.0;
        values[k] = prep::double_of(field, exact) ? exact : static_cast<double>(value);
        break;
      }
      case prep::TraitState::missing:
        break;
      case prep::TraitState::not_number:
        not_number.push_back(static_cast<int>(k) + 1);
        break;
      case prep::TraitState::not_finite:
        not_finite.push_back(static_cast<int>(k) + 1);
        break;
    }
  }
  return Rcpp::List::create(Rcpp::Named("values") = values,
                            Rcpp::Named("not_number") = not_number,
                            Rcpp::Named("not_finite") = not_finite);
}
