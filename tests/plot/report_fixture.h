#pragma once

// Builds outlier.out texts column by column from the report's layout, for
// reports pedscreen cannot be made to write (damaged fields, NaN and Inf in
// every place). Numbers are given as the field texts the report would show.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/report_layout.h"
#include "outlier_report/report_reader.h"

namespace plot_test {

namespace layout = report_layout;

inline std::string right(std::string_view text, std::size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') +
         std::string(text);
}

struct FixturePair {
  std::string fam, fa, mo, id_1, id_2;  // i8 fields
  std::string tr_1, tr_2;               // e12.4 fields
  std::string d2;                       // e11.4 field
};

struct Fixture {
  std::string file_name = "family.ped";
  std::string missing = "-9.";
  std::vector<std::pair<std::string, std::string>> outliers;  // fam, id
  std::string trait_name = "BMI";
  std::string n = "48";
  std::vector<std::string> statistics = {"18.2000", "35.5000", "24.1234", "12.3456",
                                         "0.4321"};
  std::string expected_d2 = "0.1403E+02", sd_d2 = "0.1984E+02", threshold = "0.9339E+02";
  std::vector<FixturePair> pairs;
};

inline std::string free_line(std::string_view text) {
  return std::string(layout::kFreeLead) + std::string(text) + "\n";
}

inline std::string header_lines(const Fixture& f) {
  std::string name = f.file_name;
  name.resize(layout::kInputFileWidth, ' ');
  return free_line(std::string(layout::kInputFileLabel) + name) +
         free_line(std::string(layout::kMissingValueLabel) + " " + f.missing) + "\n";
}

inline std::string report_text(const Fixture& f) {
  std::string text = header_lines(f);
  if (f.outliers.empty()) {
    text += free_line(layout::kNoOutliers);
  } else {
    text += free_line(layout::kOutliersFound);
    for (const auto& [fam, id] : f.outliers) {
      text += right(fam, layout::kOutlierFamWidth) + right(id, layout::kOutlierIdWidth) +
              "\n";
    }
  }
  text += "\n" + free_line(layout::kRule);

  text += "\n" + free_line(layout::kStatisticsTitle) +
          std::string(layout::kTraitNameWidth, ' ');
  const auto& headings = layout::kStatisticsHeadings;
  text += right(headings[0], layout::kCountWidth);
  for (std::size_t i = 1; i < headings.size(); ++i) {
    text += right(headings[i], layout::kStatisticWidth + layout::kStatisticGap);
  }
  std::string trait = f.trait_name;
  trait.resize(layout::kTraitNameWidth, ' ');
  text += "\n" + trait + right(f.n, layout::kCountWidth);
  for (std::size_t i = 0; i < f.statistics.size(); ++i) {
    text += std::string(i ? layout::kStatisticGap : 0, ' ') +
            right(f.statistics[i], layout::kStatisticWidth);
  }

  text += "\n\n" + free_line(layout::kParametersTitle);
  text += std::string(layout::kExpectedLabel) +
          right(f.expected_d2, layout::kParameterWidth) + "\n";
  text += std::string(layout::kSdLabel) + right(f.sd_d2, layout::kParameterWidth) + "\n";
  text += std::string(layout::kThresholdLabel) +
          right(f.threshold, layout::kParameterWidth) + "\n\n";

  const auto& columns = layout::kPairHeadings;
  for (std::size_t i = 0; i < 5; ++i) text += right(columns[i], layout::kPairIdWidth);
  text += right(columns[5], layout::kPairTraitWidth) +
          right(columns[6], layout::kPairTraitWidth) +
          right(columns[7], layout::kPairD2Width) + "\n";
  for (const auto& p : f.pairs) {
    for (const auto* id : {&p.fam, &p.fa, &p.mo, &p.id_1, &p.id_2})
      text += right(*id, layout::kPairIdWidth);
    text += right(p.tr_1, layout::kPairTraitWidth) +
            right(p.tr_2, layout::kPairTraitWidth) + right(p.d2, layout::kPairD2Width) +
            "\n";
  }
  return text;
}

// Four pairs in three families, two of them beyond the threshold 93.39,
// and the two individuals those pairs name.
inline Fixture fixture_with_outliers() {
  Fixture f;
  f.outliers = {{"3", "7"}, {"12", "4"}};
  f.pairs = {
      {"1", "1", "2", "3", "4", "0.2428E+02", "0.2775E+02", "0.1201E+02"},
      {"3", "5", "6", "7", "8", "0.2320E+02", "0.3520E+02", "0.1440E+03"},
      {"3", "5", "6", "7", "9", "0.2320E+02", "0.2410E+02", "0.8100E+00"},
      {"12", "1", "2", "4", "5", "0.9000E+01", "0.2000E+02", "0.1210E+03"},
  };
  return f;
}

// A pedigree without full sibs: no pairs, the parameters are NaN and the
// pair table heading is the last line.
inline Fixture fixture_without_pairs() {
  Fixture f;
  f.statistics.back() = "NaN";
  f.expected_d2 = f.sd_d2 = f.threshold = "NaN";
  return f;
}

// What the reader makes of a report text.
struct Parsed {
  bool ok = false;
  outlier_report::Report report;
  std::string error;
};

inline Parsed parse(std::string_view text) {
  Parsed parsed;
  parsed.ok = outlier_report::read_report(text, parsed.report, parsed.error);
  return parsed;
}

}  // namespace plot_test
