#pragma once

// Reports at the edges of what pedscreen can write, built from the report's
// layout, and the reports pedscreen writes for the real pedigrees under the
// shared test data (when that folder is there).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plot/report_fixture.h"

namespace plot_test {

// A number as an E field of the report prints it: 0.dddd E+xx.
inline std::string exponent_text(double value) {
  if (value == 0) return "0.0000E+00";
  int exponent = static_cast<int>(std::floor(std::log10(std::abs(value)))) + 1;
  double mantissa = value / std::pow(10.0, exponent);
  if (std::abs(mantissa) >= 0.99995) mantissa /= 10, ++exponent;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.4fE%c%02d", mantissa, exponent < 0 ? '-' : '+',
                std::abs(exponent));
  return buffer;
}

// Deterministic numbers for the synthetic reports.
struct Lcg {
  std::uint64_t state;
  double uniform() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
  double normal() {
    return std::sqrt(-2 * std::log(1 - uniform())) *
           std::cos(6.283185307179586 * uniform());
  }
};

inline FixturePair pair_of(int index, double tr_1, double tr_2) {
  const std::string fam = std::to_string(index / 3 + 1);
  return {fam,
          "1",
          "2",
          std::to_string(10 + index % 3),
          std::to_string(20 + index % 3),
          exponent_text(tr_1),
          exponent_text(tr_2),
          exponent_text((tr_1 - tr_2) * (tr_1 - tr_2))};
}

inline void set_parameters(Fixture& f, double expected, double threshold) {
  f.expected_d2 = exponent_text(expected);
  f.sd_d2 = exponent_text(std::sqrt(2.0) * expected);
  f.threshold = exponent_text(threshold);
}

struct NamedReport {
  std::string name;
  std::string text;
};

// The synthetic extremes: every pair flagged, every pair on one point (and
// flagged), traits over thirty decades, a single pair, and a report at the
// pair capacity with half of its pairs flagged.
inline std::vector<NamedReport> extreme_reports() {
  std::vector<NamedReport> reports;
  Lcg random{12345};

  Fixture all_flagged;
  for (int i = 0; i < 300; ++i)
    all_flagged.pairs.push_back(pair_of(i, 170 + 10 * random.normal(), 120 + i));
  set_parameters(all_flagged, 0.001, 0.005);
  reports.push_back({"every pair flagged", report_text(all_flagged)});

  Fixture one_point;
  for (int i = 0; i < 35000; ++i) one_point.pairs.push_back(pair_of(i, 1, 5));
  set_parameters(one_point, 1, 2);
  reports.push_back({"every pair on one point", report_text(one_point)});

  Fixture decades;
  decades.trait_name = "decades";
  for (int i = 0; i < 400; ++i) {
    const double tr_1 = std::pow(10.0, -15 + 30 * random.uniform()),
                 tr_2 = std::pow(10.0, -15 + 30 * random.uniform());
    decades.pairs.push_back(pair_of(i, i % 2 ? tr_1 : -tr_1, tr_2));
  }
  set_parameters(decades, 1e26, 5e26);
  reports.push_back({"thirty decades", report_text(decades)});

  Fixture single;
  single.pairs.push_back(pair_of(0, 20, 24));
  set_parameters(single, 16, 4);
  single.outliers = {{"1", "10"}, {"1", "20"}};
  reports.push_back({"a single pair", report_text(single)});

  Fixture capacity;
  capacity.trait_name = "capacity";
  for (int i = 0; i < 35000; ++i) {
    const double base = 170 + 8 * random.normal();
    const double spread = i % 2 ? 400 * random.normal() : 4 * random.normal();
    capacity.pairs.push_back(pair_of(i, base, base + spread));
  }
  set_parameters(capacity, 32, 213);
  for (int i = 1; i < 400; i += 2)
    capacity.outliers.push_back({std::to_string(i / 3 + 1), "11"});
  reports.push_back({"35000 pairs, half flagged", report_text(capacity)});
  return reports;
}

// The pedigrees of the shared test data, or empty with `reason` set.
inline std::vector<std::filesystem::path> real_pedigrees(std::string& reason) {
  const std::filesystem::path folder =
      std::filesystem::path(PEDSCREEN_SHARED_DATA) / "pedigrees";
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == ".ped") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) reason = "no real pedigrees: ../shared/testdata/pedigrees is absent";
  return files;
}

// Runs pedscreen on `pedigree` in a fresh folder under `work` (the missing
// value of the real pedigrees is -9) and returns the report it wrote.
inline std::string report_of(const std::filesystem::path& pedigree,
                             const std::filesystem::path& work) {
  const auto folder = work / pedigree.stem();
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  // The program keeps 20 characters of the name: the copy has a short one.
  std::filesystem::copy_file(pedigree, folder / "in.ped");
  const std::string command = "cd '" + folder.string() +
                              "' && printf 'in.ped\\n-9\\n\\n' | '" PEDSCREEN_BINARY
                              "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  std::ifstream in(folder / "outlier.out", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace plot_test
