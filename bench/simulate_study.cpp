// Seeded simulation of a family study of heights, as a user would export it
// from R: a CSV with text ids, M/F sex, age and height, where men are 13 cm
// taller than women, height falls with age, and a few children carry a
// planted error of 24 cm either way.
//
//   simulate_study STUDY.csv PLANTED.txt [FAMILIES] [SEED]
//
// PLANTED.txt lists the planted records as "FID IID", one a line. The
// output depends only on FAMILIES and SEED: the random numbers are made here.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Random {
  std::uint64_t state;
  std::uint64_t next() {  // splitmix64
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  double normal() {  // Box-Muller
    const double u = 1.0 - uniform(), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
  }
  int between(int low, int high) {
    return low + static_cast<int>(uniform() * (high - low + 1));
  }
};

constexpr double kMean = 170.0;
constexpr double kSexGap = 13.0;    // men over women, cm
constexpr double kPerYear = -0.08;  // cm per year of age past 40
constexpr double kFamilySd = 3.0;   // shared by a sibship
constexpr double kOwnSd = 4.5;
constexpr double kPlanted = 24.0;        // the size of a planted error, cm
constexpr double kPlantedShare = 0.011;  // of the children
constexpr double kMissingShare = 0.02;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: simulate_study STUDY.csv PLANTED.txt [FAMILIES] [SEED]\n");
    return 2;
  }
  const int families = argc > 3 ? std::atoi(argv[3]) : 600;
  Random random{argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 19};
  std::FILE* csv = std::fopen(argv[1], "w");
  std::FILE* planted = std::fopen(argv[2], "w");
  if (!csv || !planted) {
    std::fprintf(stderr, "simulate_study: cannot write the output files\n");
    return 1;
  }
  std::fprintf(csv, "\"famid\",\"id\",\"dadid\",\"momid\",\"sex\",\"age\",\"height\"\n");
  auto height = [&](bool male, double age, double family) {
    return kMean + (male ? kSexGap / 2 : -kSexGap / 2) + kPerYear * (age - 40) + family +
           kOwnSd * random.normal();
  };
  auto write = [&](const std::string& fam, const std::string& id, const std::string& dad,
                   const std::string& mom, bool male, double age, double value) {
    std::string trait = "NA";
    if (random.uniform() >= kMissingShare) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", value);
      trait = text;
    }
    std::fprintf(csv, "\"%s\",\"%s\",%s,%s,\"%s\",%.0f,%s\n", fam.c_str(), id.c_str(),
                 dad.empty() ? "NA" : ("\"" + dad + "\"").c_str(),
                 mom.empty() ? "NA" : ("\"" + mom + "\"").c_str(), male ? "M" : "F", age,
                 trait.c_str());
  };
  for (int f = 1; f <= families; ++f) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d", f);
    const std::string fam = name;
    const std::string dad = fam + "-1", mom = fam + "-2";
    const double dad_age = random.between(45, 80),
                 mom_age = dad_age - random.between(0, 6);
    write(fam, dad, "", "", true, dad_age,
          height(true, dad_age, kFamilySd * random.normal()));
    write(fam, mom, "", "", false, mom_age,
          height(false, mom_age, kFamilySd * random.normal()));
    const double family = kFamilySd * random.normal();
    const int children = random.between(2, 7);
    for (int c = 1; c <= children; ++c) {
      const std::string id = fam + "-" + std::to_string(c + 2);
      const bool male = random.uniform() < 0.5;
      const double age = std::max(16.0, mom_age - random.between(22, 40));
      double value = height(male, age, family);
      if (random.uniform() < kPlantedShare) {
        value += random.uniform() < 0.5 ? -kPlanted : kPlanted;
        std::fprintf(planted, "%s %s\n", fam.c_str(), id.c_str());
      }
      write(fam, id, dad, mom, male, age, value);
    }
  }
  std::fclose(csv);
  std::fclose(planted);
  return 0;
}
