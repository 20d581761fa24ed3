// Seeded simulation of a family study measured on many traits at once, as a
// genotyping study keeps it: a PLINK-style .fam and a phenotype file with one
// column per trait.
//
//   simulate_family_study STUDY_PREFIX PEOPLE TRAITS [SEED]
//
// writes STUDY_PREFIX.fam, STUDY_PREFIX.pheno and STUDY_PREFIX.planted.
// Families are two founders and 2 to 6 children, added until there are about
// PEOPLE people (at least two families). Every trait is log-normal: on the log
// scale a trait mean, an additive genetic value (founders N(0, h2), a child the
// mean of its parents plus N(0, h2/2)) and an own part N(0, 1 - h2), scaled
// by the trait's log-scale SD; h2 is drawn between 0.3 and 0.9 for each
// trait. About 1% of the values are missing (-9).
//
// Two kinds of fault are planted, and listed in the .planted file:
//   error TRAIT FID IID          a child's value multiplied or divided by
//                                exp(5 log-scale SDs), three per trait;
//   swap FID IID FID IID         two children of different families carry
//                                each other's values on every trait, as a
//                                mislabelled sample does: about one swap per
//                                2,000 people, at least two.
// A swapped child carries no planted error, and a planted error is never a
// missing value, so that each line of the .planted file is in the data.
//
// The output depends only on the arguments: the random numbers are made here,
// and each family draws from its own stream, so that a swapped child's
// partner is found again by drawing the partner's family anew.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Random {
  std::uint64_t state;
  bool has_spare = false;
  double spare = 0;

  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double uniform(double low, double high) { return low + (high - low) * uniform(); }
  double normal() {  // Box-Muller, both values of a pair used
    if (has_spare) {
      has_spare = false;
      return spare;
    }
    const double u = 1.0 - uniform(), v = uniform();
    const double radius = std::sqrt(-2.0 * std::log(u));
    spare = radius * std::sin(2.0 * M_PI * v);
    has_spare = true;
    return radius * std::cos(2.0 * M_PI * v);
  }
  int between(int low, int high) {
    return low + static_cast<int>(uniform() * (high - low + 1));
  }
};

constexpr int kMinChildren = 2;
constexpr int kMaxChildren = 6;
constexpr double kMissingShare = 0.01;
constexpr int kErrorsPerTrait = 3;
constexpr double kErrorSds = 5.0;  // size of a planted error, log-scale SDs
constexpr int kPeoplePerSwap = 2000;
constexpr int kMinSwaps = 2;

struct Trait {
  double log_mean, log_sd;
  double genetic_sd, segregation_sd, own_sd;  // sqrt(h2), sqrt(h2/2), sqrt(1-h2)
};

struct Family {
  int children;
  std::vector<char> child_sex;  // '1' or '2'
};

// A child of the study by family and place among the family's members (the
// father is 0, the mother 1, the children 2 on).
struct Member {
  int family, member;
  bool operator==(const Member&) const = default;
};

// A planted error: a child's value on one trait, up or down.
struct Error {
  int trait;
  Member child;
  bool up;
};

// Where a child's values come from: its own, or a swap partner's.
struct Source {
  Member child, values_of;
};

std::string family_id(int family) {
  char id[24];
  return std::string(id, std::snprintf(id, sizeof id, "F%d", family + 1));
}
std::string person_id(Member m) {
  char id[40];
  return std::string(id,
                     std::snprintf(id, sizeof id, "F%d_%d", m.family + 1, m.member + 1));
}

// The log-scale values of every member of a family on every trait, row by
// row (members x traits), and which of them are missing. Each family draws
// from its own stream, so the rows of a family come out the same whenever it
// is drawn.
struct Rows {
  std::vector<double> values;
  std::vector<char> missing;
};
void draw_family(std::uint64_t seed, int family, int members,
                 const std::vector<Trait>& traits, Rows& rows) {
  Random random{Random{seed ^ (0xD1B54A32D192ED03ULL * (family + 1ULL))}.next()};
  const std::size_t count = traits.size();
  std::vector<double> genetic(members * count);
  rows.values.assign(members * count, 0.0);
  rows.missing.assign(members * count, 0);
  for (int m = 0; m < members; ++m) {
    double* own = &genetic[m * count];
    for (std::size_t t = 0; t < count; ++t) {
      own[t] = m < 2 ? traits[t].genetic_sd * random.normal()
                     : 0.5 * (genetic[t] + genetic[count + t]) +
                           traits[t].segregation_sd * random.normal();
    }
  }
  for (int m = 0; m < members; ++m) {
    for (std::size_t t = 0; t < count; ++t) {
      const Trait& trait = traits[t];
      const double sum = genetic[m * count + t] + trait.own_sd * random.normal();
      rows.values[m * count + t] = trait.log_mean + trait.log_sd * sum;
      rows.missing[m * count + t] = random.uniform() < kMissingShare;
    }
  }
}

// Output through one large buffer: twenty million values are too many for a
// stream call each.
class Output {
 public:
  explicit Output(const std::string& path)
      : path_(path), file_(std::fopen(path.c_str(), "w")) {
    if (!file_) fail();
    buffer_.reserve(kSize + 256);
  }
  ~Output() {
    if (file_) std::fclose(file_);
  }
  void put(const char* text, std::size_t length) {
    buffer_.insert(buffer_.end(), text, text + length);
    if (buffer_.size() >= kSize) flush();
  }
  void put(const std::string& text) { put(text.data(), text.size()); }
  void put(char c) { put(&c, 1); }
  void close() {
    flush();
    const int status = std::fclose(file_);
    file_ = nullptr;
    if (status != 0) fail();
  }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  void flush() {
    if (!buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size())
      fail();
    buffer_.clear();
  }
  [[noreturn]] void fail() {
    std::fprintf(stderr, "simulate_family_study: cannot write %s: %s\n", path_.c_str(),
                 std::strerror(errno));
    std::exit(1);
  }
  std::string path_;
  std::FILE* file_;
  std::vector<char> buffer_;
};

// A positive value to 4 significant digits in plain decimals, trailing zeros
// of a fraction dropped as %.4g drops them: 1234, 12.35, 0.01234, and 18030
// where %.4g would write 1.803e+04, which not every reader of a phenotype
// file takes. Much faster than snprintf.
std::size_t four_digits(double value, char* out) {
  static constexpr double kTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (!(value >= 1e-9 && value < 1e12)) return std::snprintf(out, 32, "%.4g", value);
  int exponent = 0;  // of the leading digit
  if (value >= 1.0) {
    while (value >= kTen[exponent + 1]) ++exponent;
  } else {
    while (value < 1.0 / kTen[-exponent]) --exponent;
  }
  const int shift = 3 - exponent;
  const double scaled = shift >= 0 ? value * kTen[shift] : value / kTen[-shift];
  char mantissa[4];
  if (std::fabs(scaled - std::floor(scaled) - 0.5) < 1e-6) {
    // Near a tie the scaling's own rounding may decide it: the digits of the
    // exact decimal value, as printf rounds them.
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.3e", value);
    mantissa[0] = exact[0];
    std::memcpy(mantissa + 1, exact + 2, 3);
    exponent = std::atoi(exact + 6);
  } else {
    long digits = std::lround(scaled);
    if (digits == 10000) {  // rounded up to the next power of ten
      digits = 1000;
      ++exponent;
    }
    for (int k = 3; k >= 0; --k, digits /= 10)
      mantissa[k] = static_cast<char>('0' + digits % 10);
  }
  std::size_t n = 0;
  if (exponent >= 3) {
    std::memcpy(out, mantissa, 4);
    n = 4;
    for (int k = 3; k < exponent; ++k) out[n++] = '0';
    return n;
  }
  int last = 3;  // the last digit written: trailing zeros of a fraction are not
  while (last > exponent && last > 0 && mantissa[last] == '0') --last;
  if (exponent >= 0) {
    for (int k = 0; k <= last; ++k) {
      out[n++] = mantissa[k];
      if (k == exponent && k < last) out[n++] = '.';
    }
    return n;
  }
  out[n++] = '0';
  out[n++] = '.';
  for (int k = -1; k > exponent; --k) out[n++] = '0';
  for (int k = 0; k <= last; ++k) out[n++] = mantissa[k];
  return n;
}

bool read_count(const char* text, long low, long high, long& count) {
  char* end = nullptr;
  errno = 0;
  count = std::strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && count >= low && count <= high;
}

}  // namespace

int main(int argc, char** argv) {
  long people = 0, trait_count = 0;
  if (argc < 4 || argc > 5 || !read_count(argv[2], 1, 100'000'000, people) ||
      !read_count(argv[3], 1, 1'000'000, trait_count)) {
    std::fprintf(stderr,
                 "usage: simulate_family_study STUDY_PREFIX PEOPLE TRAITS [SEED]\n");
    return 2;
  }
  const std::uint64_t seed = argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 23;
  const std::string prefix = argv[1];
  Random random{seed};

  // The traits: positive quantities of varied magnitude and heritability.
  std::vector<Trait> traits(trait_count);
  for (Trait& trait : traits) {
    const double h2 = random.uniform(0.3, 0.9);
    trait.log_mean = random.uniform(0.0, 5.0);
    trait.log_sd = random.uniform(0.2, 0.6);
    trait.genetic_sd = std::sqrt(h2);
    trait.segregation_sd = std::sqrt(h2 / 2);
    trait.own_sd = std::sqrt(1 - h2);
  }

  // The families, and every child by family and place.
  std::vector<Family> families;
  std::vector<Member> children;
  long total = 0;
  while (total < people || families.size() < 2) {
    Family family{random.between(kMinChildren, kMaxChildren), {}};
    for (int c = 0; c < family.children; ++c) {
      family.child_sex.push_back(random.uniform() < 0.5 ? '1' : '2');
      children.push_back({static_cast<int>(families.size()), 2 + c});
    }
    total += 2 + family.children;
    families.push_back(std::move(family));
  }
  auto any_child = [&] {
    return children[static_cast<std::size_t>(random.uniform() * children.size())];
  };

  // The swaps: two children of different families, each in one swap at most.
  const long wanted_swaps =
      std::max<long>(kMinSwaps, std::lround(double(total) / kPeoplePerSwap));
  std::vector<Source> swapped;  // both directions of every swap
  auto is_swapped = [&](Member m) {
    return std::any_of(swapped.begin(), swapped.end(),
                       [&](const Source& s) { return s.child == m; });
  };
  std::vector<std::pair<Member, Member>> swaps;
  for (long attempt = 0;
       long(swaps.size()) < wanted_swaps && attempt < 1000 * wanted_swaps; ++attempt) {
    const Member one = any_child(), other = any_child();
    if (one.family == other.family || is_swapped(one) || is_swapped(other)) continue;
    swaps.emplace_back(one, other);
    swapped.push_back({one, other});
    swapped.push_back({other, one});
  }

  // The errors: three children of each trait, none of them swapped.
  std::vector<Error> errors;
  const long unswapped = long(children.size()) - long(swapped.size());
  for (int t = 0; t < trait_count; ++t) {
    const std::size_t first = errors.size();
    while (long(errors.size() - first) < std::min<long>(kErrorsPerTrait, unswapped)) {
      const Member child = any_child();
      if (is_swapped(child) ||
          std::any_of(errors.begin() + first, errors.end(),
                      [&](const Error& e) { return e.child == child; }))
        continue;
      errors.push_back({t, child, random.uniform() < 0.5});
    }
  }
  // By family and member, for the writing in pedigree order.
  std::vector<Error> by_person = errors;
  std::stable_sort(
      by_person.begin(), by_person.end(), [](const Error& a, const Error& b) {
        return a.child.family != b.child.family ? a.child.family < b.child.family
                                                : a.child.member < b.child.member;
      });

  Output fam(prefix + ".fam"), pheno(prefix + ".pheno"), planted(prefix + ".planted");
  pheno.put("FID IID");
  for (int t = 0; t < trait_count; ++t) {
    char name[16];
    pheno.put(name, std::snprintf(name, sizeof name, " t%04d", t + 1));
  }
  pheno.put('\n');

  Rows rows, partner_rows;
  std::size_t next_error = 0;
  char text[40];
  for (int f = 0; f < int(families.size()); ++f) {
    const Family& family = families[f];
    const int members = 2 + family.children;
    draw_family(seed, f, members, traits, rows);
    const std::string fid = family_id(f);
    for (int m = 0; m < members; ++m) {
      const Member person{f, m};
      const std::string iid = person_id(person);
      const std::string father = m < 2 ? "0" : person_id({f, 0});
      const std::string mother = m < 2 ? "0" : person_id({f, 1});
      const char sex = m == 0 ? '1' : m == 1 ? '2' : family.child_sex[m - 2];
      fam.put(fid + ' ' + iid + ' ' + father + ' ' + mother + ' ' + sex + " -9\n");

      const double* row = &rows.values[m * traits.size()];
      const char* missing = &rows.missing[m * traits.size()];
      for (const Source& s : swapped) {
        if (s.child != person) continue;
        draw_family(seed, s.values_of.family, 2 + families[s.values_of.family].children,
                    traits, partner_rows);
        row = &partner_rows.values[s.values_of.member * traits.size()];
        missing = &partner_rows.missing[s.values_of.member * traits.size()];
      }
      pheno.put(fid + ' ' + iid);
      for (int t = 0; t < trait_count; ++t) {
        double log_value = row[t];
        bool absent = missing[t];
        if (next_error < by_person.size() && by_person[next_error].child == person &&
            by_person[next_error].trait == t) {
          // A planted error is in the data, also where the value would be missing.
          log_value +=
              (by_person[next_error].up ? kErrorSds : -kErrorSds) * traits[t].log_sd;
          absent = false;
          ++next_error;
        }
        pheno.put(' ');
        if (absent) {
          pheno.put("-9", 2);
        } else {
          pheno.put(text, four_digits(std::exp(log_value), text));
        }
      }
      pheno.put('\n');
    }
  }

  for (const Error& e : errors) {
    char name[16];
    std::snprintf(name, sizeof name, "t%04d", e.trait + 1);
    planted.put(std::string("error ") + name + ' ' + family_id(e.child.family) + ' ' +
                person_id(e.child) + '\n');
  }
  for (const auto& [one, other] : swaps) {
    planted.put("swap " + family_id(one.family) + ' ' + person_id(one) + ' ' +
                family_id(other.family) + ' ' + person_id(other) + '\n');
  }
  fam.close();
  pheno.close();
  planted.close();
  return 0;
}
