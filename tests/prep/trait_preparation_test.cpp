// The trait's preparation before the screen: least-squares residuals
// against an independent fit, designs that cannot be fitted, the inverse
// normal transform on ties, the log's refusal, and values written so that
// pedscreen reads back the 4-byte real computed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "prep/trait/covariate_design.h"
#include "prep/trait/float_text.h"
#include "prep/trait/least_squares.h"
#include "prep/trait/trait_preparation.h"
#include "prep/trait/transforms.h"
#include "prep/read/values.h"
#include "recordio/free_input.h"
#include "recordio/input_source.h"

namespace trait {
namespace {

// Residuals by the normal equations X'X b = X'y, solved by Gauss-Jordan
// elimination in long double: a fit that shares nothing with the QR.
std::vector<long double> normal_equation_residuals(
    const std::vector<std::vector<long double>>& x, const std::vector<long double>& y) {
  // n records and p terms; a is the augmented matrix [X'X | X'y], p rows by p + 1 columns, filled
  // by summing each record's products.
  const std::size_t n = x.size(), p = x[0].size();
  std::vector<std::vector<long double>> a(p, std::vector<long double>(p + 1, 0));
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < p; ++j) {
      for (std::size_t k = 0; k < p; ++k) a[j][k] += x[i][j] * x[i][k];
      a[j][p] += x[i][j] * y[i];
    }
  // Gauss-Jordan with partial pivoting: for column j the row with the largest magnitude among
  // j..p-1 is swapped in, then column j is cleared from every other row, so a ends diagonal and
  // b_j = a[j][p] / a[j][j] needs no back substitution.
  for (std::size_t j = 0; j < p; ++j) {
    std::size_t pivot = j;
    for (std::size_t r = j + 1; r < p; ++r)
      if (std::fabs(a[r][j]) > std::fabs(a[pivot][j])) pivot = r;
    std::swap(a[j], a[pivot]);
    // Elimination can start at column j because columns before j are already zero in the pivot
    // row; X needs full column rank so that no pivot is zero.
    for (std::size_t r = 0; r < p; ++r) {
      if (r == j) continue;
      const long double f = a[r][j] / a[j][j];
      for (std::size_t k = j; k <= p; ++k) a[r][k] -= f * a[j][k];
    }
  }
  std::vector<long double> residuals(n);
  for (std::size_t i = 0; i < n; ++i) {
    long double fitted = 0;
    // Each fitted value is the sum over terms of x_ij * b_j, with b_j read off the diagonal
    // system.
    for (std::size_t j = 0; j < p; ++j) fitted += x[i][j] * a[j][p] / a[j][j];
    residuals[i] = y[i] - fitted;
  }
  return residuals;
}

// A small study: age (numeric), sex (binary, the pedigree's M/F column) and
// batch (three levels, text), with a trait that depends on all three.
struct Study {
  // The three covariates start with no texts; of the two flags only sex sets the last one.
  std::vector<double> trait;
  std::vector<Covariate> covariates{{"age", {}, {}, false, false},
                                    {"sex", {}, {}, false, true},
                                    {"batch", {}, {}, false, false}};
};

// A linear congruential generator with a fixed seed, so every run builds the same study; uniform
// keeps the top 24 bits of the state (state >> 8) and divides by 2^24, giving a value in [0, 1).
Study make_study(int records) {
  Study study;
  std::uint32_t state = 12345;
  auto uniform = [&] {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0;
  };
  const char* batches[] = {"north", "south", "east"};
  for (int r = 0; r < records; ++r) {
    // Age is a whole year from 20 to 69 and batch 0, 1 or 2; a 40-year-old man in batch 1 (south)
    // has 160 + 13 - 4 + 2.5 = 171.5 plus noise in [-5, 5).
    const double age = 20 + std::floor(uniform() * 50);
    const bool male = uniform() < 0.5;
    const int batch = static_cast<int>(uniform() * 3);
    study.covariates[0].texts.push_back(std::to_string(static_cast<int>(age)));
    study.covariates[1].texts.push_back(male ? "M" : "F");
    study.covariates[2].texts.push_back(batches[batch]);
    study.trait.push_back(160 + (male ? 13 : 0) - 0.1 * age + 2.5 * batch +
                          10 * (uniform() - 0.5));
  }
  // A missing trait, and a trait whose covariate is missing.
  study.trait[3] = NAN;
  // Record 3 lacks the trait and record 7 its age, so 198 of the 200 records enter the fit.
  study.covariates[0].texts[7] = "NA";
  return study;
}

TEST(LeastSquares, ResidualsAgreeWithTheNormalEquations) {
  const Study study = make_study(200);
  Design design;
  std::string error;
  ASSERT_TRUE(build_design(study.trait, study.covariates, {}, {}, design, error))
      << error;
  // Women are coded sex=2 with men as the baseline; east, absent from the terms, is the batch the
  // others are measured against.
  EXPECT_EQ(design.terms, (std::vector<std::string>{"(intercept)", "age", "sex=2",
                                                    "batch=north", "batch=south"}));
  // Only the record that lacks a covariate is listed; record 3, which lacks the trait, is not.
  EXPECT_EQ(design.lacking, std::vector<std::size_t>{7});
  Fit fit;
  ASSERT_TRUE(fit_least_squares(design, study.trait, {"age", "sex", "batch"}, fit, error))
      << error;
  EXPECT_EQ(fit.n, 198);
  EXPECT_TRUE(std::isnan(fit.residuals[3]) && std::isnan(fit.residuals[7]));

  // The independent design, coded by hand from the texts.
  std::vector<std::vector<long double>> x;
  std::vector<long double> y;
  for (std::size_t r = 0; r < study.trait.size(); ++r) {
    if (r == 3 || r == 7) continue;
    const std::string& batch = study.covariates[2].texts[r];
    // Columns in build_design's order: F as 1 for sex=2, and indicators for north and south.
    x.push_back({1.0L, std::stold(study.covariates[0].texts[r]),
                 study.covariates[1].texts[r] == "F" ? 1.0L : 0.0L,
                 batch == "north" ? 1.0L : 0.0L, batch == "south" ? 1.0L : 0.0L});
    y.push_back(study.trait[r]);
  }
  const std::vector<long double> expected = normal_equation_residuals(x, y);
  long double largest = 0;
  for (long double e : expected) largest = std::max(largest, std::fabs(e));
  std::size_t i = 0;
  for (std::size_t r = 0; r < study.trait.size(); ++r) {
    if (r == 3 || r == 7) continue;
    // The tolerance is relative: a millionth of the largest residual of the independent fit.
    EXPECT_LE(std::fabs(fit.residuals[r] - expected[i]), 1e-6L * largest)
        << "record " << r;
    ++i;
  }
  // Women are 13 shorter than men; the t of a real effect is large.
  EXPECT_NEAR(fit.terms[2].estimate, -13, 1.0);
  EXPECT_LT(fit.terms[2].t, -20);
  EXPECT_GT(fit.r_squared, 0.5);
}

TEST(LeastSquares, DesignsThatCannotBeFittedAreNamed) {
  struct Case {
    const char* what;
    std::vector<Covariate> covariates;
    std::vector<double> trait;
    const char* message;
  };
  const std::vector<double> six = {1, 2, 3, 4, 5, 7};
  const std::vector<Case> cases = {
      {"constant",
       {{"batch", {"7", "7", "7", "7", "7", "7"}, {}, false, false}},
       six,
       "covariate batch is constant"},
      {"constant category",
       {{"site", {"a", "a", "a", "a", "a", "a"}, {}, false, false}},
       six,
       "covariate site is constant"},
      {"collinear",
       {{"age", {"20", "30", "41", "50", "62", "70"}, {}, false, false},
        {"age_months", {"240", "360", "492", "600", "744", "840"}, {}, false, false}},
       six,
       "age and age_months are collinear"},
      {"levels that are another's",
       {{"site", {"a", "a", "b", "b", "c", "c"}, {}, false, false},
        {"region", {"x", "x", "y", "y", "y", "y"}, {}, false, false}},
       six,
       "site and region are collinear"},
      {"single record",
       {{"batch", {"a", "a", "a", "b", "b", "c"}, {}, false, false}},
       six,
       "covariate batch: level c has a single record (line 16)"},
      {"too few",
       {{"x1", {"1", "2", "3", "5", "4", "9"}, {}, false, false},
        {"x2", {"3", "1", "4", "1", "5", "9"}, {}, false, false},
        {"x3", {"2", "7", "1", "8", "2", "8"}, {}, false, false},
        {"x4", {"0", "2", "0", "9", "9", "1"}, {}, false, false},
        {"x5", {"5", "3", "5", "8", "9", "7"}, {}, false, false}},
       six,
       "6 records have the trait and every covariate, too few to fit 6 terms"},
      {"text in numbers",
       {{"age", {"20", "31", "12a", "40", "52", "61"}, {}, false, false}},
       six,
       "covariate age, line 13: '12a' is not a number"},
  };
  // The line number reported for record k is 11 + k.
  const std::vector<long> lines = {11, 12, 13, 14, 15, 16};
  for (const Case& c : cases) {
    Design design;
    Fit fit;
    std::string error;
    std::vector<std::string> names;
    for (const Covariate& covariate : c.covariates) names.push_back(covariate.name);
    // The && skips the fit when the design already failed, so either step's message ends up in
    // error.
    const bool fitted = build_design(c.trait, c.covariates, lines, {}, design, error) &&
                        fit_least_squares(design, c.trait, names, fit, error);
    EXPECT_FALSE(fitted) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
  }
}

// Present values 3 1 2 2 5 rank 4, 1, 2.5, 2.5, 5: the two 2s share ranks 2 and 3 as their
// average, and the NaN takes no rank and stays NaN.
TEST(InverseNormal, BlomsOffsetWithAverageRanksForTies) {
  // Present values 3 1 2 2 5 (n 5): ranks 4 1 2.5 2.5 5.
  const std::vector<double> values = {3, 1, 2, NAN, 2, 5};
  const std::vector<double> ranks = {4, 1, 2.5, NAN, 2.5, 5};
  const std::vector<double> z = inverse_normal_ranks(values);
  ASSERT_EQ(z.size(), values.size());
  for (std::size_t r = 0; r < values.size(); ++r) {
    if (std::isnan(ranks[r])) {
      EXPECT_TRUE(std::isnan(z[r]));
      continue;
    }
    // The standard normal distribution at z is (rank - 3/8) / (n + 1/4).
    const double p = (ranks[r] - 0.375) / 5.25;
    // The standard normal distribution function is erfc(-z/√2)/2; rank 1 must give p = (1 - 0.375)
    // / 5.25 ≈ 0.119.
    EXPECT_NEAR(0.5 * std::erfc(-z[r] / std::sqrt(2.0)), p, 1e-14) << r;
  }
  EXPECT_EQ(z[2], z[4]);
  // Ranks 1 and 5 give p and 1 - p (0.119 and 0.881), so their z are opposite.
  EXPECT_DOUBLE_EQ(z[1], -z[5]);
}

TEST(LogTransform, RefusesAValueAtOrBelowZeroByItsLine) {
  std::vector<double> values = {2, NAN, 0, 4};
  std::string error;
  EXPECT_FALSE(log_values(values, {5, 6, 7, 8}, error));
  EXPECT_EQ(error, "the log needs a trait above 0; line 7 holds 0");
  values = {std::exp(1.0), NAN};
  ASSERT_TRUE(log_values(values, {}, error));
  // An empty lines list is accepted when every value is above 0; log(e) gives 1, and the NaN stays
  // missing.
  EXPECT_DOUBLE_EQ(values[0], 1.0);
  EXPECT_TRUE(std::isnan(values[1]));
}

// The value pedscreen's free-format reader stores for the trait of a
// converted record line.
float read_by_pedscreen(const std::string& trait_text) {
  // The trait text is set after five integer fields, as on a converted record line, and read with
  // the same free-format calls; finish must report ok, so the whole text was taken as one real.
  auto source = recordio::InputSource::from_bytes("1 2 0 0 1 " + trait_text + "\n");
  recordio::ListRead read(source);
  std::int32_t numbers[5];
  for (std::int32_t& number : numbers) read.integer(number);
  float value = NAN;
  read.real(value);
  EXPECT_EQ(read.finish(), recordio::ReadStatus::ok) << trait_text;
  return value;
}

// The values include 16777217 (2^24 + 1, which no float holds), 0.1, -7.5e-39 below the smallest
// normal float, and 3.4e38 near the largest; float_text must make both readers return exactly
// static_cast<float>(value), compared bit for bit.
TEST(FloatText, PedscreenReadsTheRealComputed) {
  for (double value : {-3.2571400403976440, 1.0 / 3, 1e-7, 6.02214076e23, -0.00012345678,
                       123456.789, 16777217.0, 0.1, -7.5e-39, 3.4e38}) {
    const std::string text = float_text(value);
    const float expected = static_cast<float>(value);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read_by_pedscreen(text)),
              std::bit_cast<std::uint32_t>(expected))
        << value << " written " << text;
    float converted;
    ASSERT_EQ(prep::number_of(text, converted), prep::NumberText::number) << text;
    EXPECT_EQ(converted, expected) << text;
    // Every text fits in 15 characters.
    EXPECT_LE(text.size(), 15u) << text;
  }
}

TEST(TraitPreparation, ValuesAreTheNearestDoublesOfTheTexts) {
  // Plain texts take a short road, the rest the library's reading: both
  // must give the double nearest the decimal, which from_chars gives.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+171.9",
                                    "0.1",
                                    "-3.14159",
                                    "1e5",
                                    "2.5e-3",
                                    "123456789012345",
                                    "1234567890123456",
                                    "0.0000000000000000000001",
                                    "99999.999999999999",
                                    "17976931348623157",
                                    ".5",
                                    "5."};
  // An xorshift generator (shifts 13, 7, 17) with a fixed seed, so the 20000 texts are the same
  // each run.
  std::uint64_t state = 88172645463325252ull;
  for (int k = 0; k < 20000; ++k) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    // Up to 17 digits, a point among them or none, and a sign at times.
    char digits[24], text[32];
    // Up to 17 digits are taken from the state's upper bits; length is 1 to 17, capped by the
    // digits there are.
    std::snprintf(digits, sizeof digits, "%llu",
                  static_cast<unsigned long long>((state >> 20) % 100000000000000000ull));
    const int length =
        std::min(1 + static_cast<int>(state % 17), static_cast<int>(std::strlen(digits)));
    // The point goes point places from the end: digits 12345 with length 3 and point 1 give 12.3;
    // point equal to length gives a leading point as in .5, and point 0 or above length gives
    // none.
    const int point = static_cast<int>((state >> 8) % 18);
    int n = 0;
    if (state >> 63) text[n++] = '-';
    for (int i = 0; i < length; ++i) {
      if (i == length - point) text[n++] = '.';
      text[n++] = digits[i];
    }
    text[n] = '\0';
    texts.emplace_back(text);
  }
  // With no request the trait is named "trait"; texts are given lines from 2 on and an empty row.
  TraitPreparation preparation({}, {});
  const std::vector<std::string> row;
  for (std::size_t r = 0; r < texts.size(); ++r)
    preparation.add(static_cast<long>(r + 2), texts[r], row);
  std::string error;
  ASSERT_TRUE(preparation.finish(error)) << error;
  const std::vector<double>& values = preparation.prepared("trait").values;
  ASSERT_EQ(values.size(), texts.size());
  for (std::size_t r = 0; r < texts.size(); ++r) {
    std::string_view text = texts[r];
    // from_chars does not take a leading '+', so it is stripped for the reference value.
    if (text.front() == '+') text.remove_prefix(1);
    double expected = 0;
    // from_chars returns the double nearest the decimal, the result both reading roads must match
    // bit for bit.
    std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(std::bit_cast<std::uint64_t>(values[r]),
              std::bit_cast<std::uint64_t>(expected))
        << texts[r];
  }
}

TEST(TraitPreparation, AdjustsThenRanksAndNamesTheTrait) {
  // fam id fa mo sex age height, as a table's fields.
  const std::vector<std::vector<std::string>> rows = {
      {"1", "1", "0", "0", "M", "50", "+180.5"}, {"1", "2", "0", "0", "F", "48", "165"},
      {"1", "3", "1", "2", "M", "20", "178"},    {"1", "4", "1", "2", "F", "18", "NA"},
      {"1", "5", "1", "2", "F", "NA", "166"},    {"2", "1", "0", "0", "M", "61", "171.2"},
      {"2", "2", "0", "0", "F", "60", "160.1"},  {"2", "3", "1", "2", "M", "30", "182"},
      {"2", "4", "1", "2", "F", "33", "170.5"},  {"2", "5", "1", "2", "M", "25", "176"}};
  TraitRequest request;
  // AGE differs in case from the age column; the error below quotes the covariate as the request
  // spelt it.
  request.covariates = {"sex", "AGE"};
  request.transform = "int";
  TraitPreparation preparation(request, {});
  std::string error;
  const std::vector<std::string> names = {"famid",  "id",  "dad",   "mom",
                                          "gender", "age", "height"};
  // 4 is the position of gender among the names.
  ASSERT_TRUE(preparation.bind(names, 4, error)) << error;
  for (std::size_t r = 0; r < rows.size(); ++r)
    preparation.add(static_cast<long>(r + 2), rows[r][6] == "NA" ? "" : rows[r][6],
                    rows[r]);
  ASSERT_TRUE(preparation.finish(error)) << error;
  const PreparedTrait& prepared = preparation.prepared("height");
  // Residuals from the fit, then inverse normal ranks, give the suffix _res_int.
  EXPECT_EQ(prepared.name, "height_res_int");
  EXPECT_EQ(prepared.lacking, 1);
  EXPECT_NE(prepared.description.find("adjusted for sex, AGE (R² 0."), std::string::npos)
      << prepared.description;
  const std::vector<LackingRecord> lacking = preparation.lacking_records();
  ASSERT_EQ(lacking.size(), 1u);
  EXPECT_EQ(lacking[0].line, 6);
  EXPECT_EQ(lacking[0].words,
            "covariate AGE has no value; the trait is written as missing");
  EXPECT_EQ(preparation.text(3), "");
  EXPECT_EQ(preparation.text(4), "");
  // Three terms: the intercept, sex=2 and AGE; 8 of the 10 records have the trait and both
  // covariates.
  EXPECT_EQ(prepared.fit.terms.size(), 3u);
  EXPECT_EQ(prepared.fit.n, 8);  // +180.5 among them
  EXPECT_NE(adjustment_table(prepared).find("sex=2\t"), std::string::npos);

  // Asking for a covariate with no column fails at bind, and the message lists the columns in
  // their order.
  TraitPreparation lacking_column({{"bmi"}, {}, ""}, {});
  EXPECT_FALSE(lacking_column.bind(names, 4, error));
  EXPECT_EQ(
      error,
      "no covariate column named 'bmi'; the columns are famid id dad mom gender age "
      "height");
}

}  // namespace
}  // namespace trait
