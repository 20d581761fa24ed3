// What a trait's summary row says: the flagged pairs chance gives, the
// shapes of trait the screen does not suit, and the outliers' rows with
// their most extreme flagged pair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "prep/results/outlier_rows.h"
#include "prep/run/run_summary.h"
#include "prep/run/trait_notes.h"

namespace trait {
namespace {

TEST(TraitNotes, ChanceFlagsAboutOnePairInAHundred) {
  // The threshold E(D2)+4SD(D2) is 1 + 4√2 times E(D2): the chi-square(1)
  // tail there is 0.0099.
  const double ratio = 1 + 4 * std::sqrt(2.0);
  EXPECT_NEAR(expected_flagged(1'000'000, ratio), 9880, 10);
  EXPECT_NEAR(expected_flagged(1, 3.841458820694124), 0.05, 1e-12);
}

TEST(TraitNotes, ShapesTheScreenDoesNotSuit) {
  struct Case {
    const char* what;
    std::vector<double> values;
    long pairs;
    std::string note;  // empty: none of the shape notes
  };
  std::vector<double> skewed, below_zero, normal, count, whole_cm;
  for (int k = 1; k <= 200; ++k) {
    skewed.push_back(std::exp(k / 40.0));
    below_zero.push_back(std::exp(k / 40.0) - 10);
    normal.push_back(std::sin(k * 1.7));
    count.push_back(k % 7);
  }
  // Heights of a small study in whole centimetres: few values, but each step
  // small beside their spread.
  for (double cm : {160, 175, 165, 180, 170, 171, 162, 170, 160, 171, 168, 174})
    whole_cm.push_back(cm);
  const std::vector<Case> cases = {
      {"no values", {NAN, NAN}, -1, "no values: every trait is missing or not a number"},
      {"constant", {4, 4, NAN, 4}, 10, "constant: every value is 4"},
      {"binary", {0, 1, 1, 0, 1}, 10, "two values only (binary)"},
      // A positive skewed trait is offered the log, which keeps its extreme
      // values apart; ranks would pull them in. Another is offered ranks.
      {"skewed", skewed, 100,
       "strongly skewed (skewness 1.5): the flags follow the long "
       "tail; try --transform log\n"},
      {"skewed through 0", below_zero, 100,
       "strongly skewed (skewness 1.5): the flags follow the long "
       "tail; try --transform int\n"},
      {"count", count, 100,
       "a count (whole numbers 0 to 6): the screen assumes a normal "
       "trait; try --transform int"},
      {"whole centimetres", whole_cm, 100, ""},
      {"normal", normal, 100, ""},
  };
  for (const Case& c : cases) {
    PreparedTrait prepared;
    prepared.values = c.values;
    const std::vector<std::string> notes = trait_notes(prepared, "", c.pairs, 2, 6.66);
    std::string all;
    for (const std::string& note : notes) all += note + "\n";
    if (c.note.empty()) {
      EXPECT_EQ(notes.size(), 1u) << c.what << ":\n" << all;  // the chance count alone
      EXPECT_NE(all.find("2 flagged pairs; about 1.0 expected by chance"),
                std::string::npos)
          << all;
    } else {
      EXPECT_NE(all.find(c.note), std::string::npos) << c.what << ":\n" << all;
    }
  }
  // Too few pairs are said once, by the run, whatever the shape.
  EXPECT_EQ(few_pairs_note(0), "no sib pairs: nothing can be flagged");
  EXPECT_EQ(few_pairs_note(3),
            "only 3 sib pairs: SibCorr and the threshold rest on few pairs");
  EXPECT_EQ(few_pairs_note(kFewPairs), "");
  PreparedTrait few;
  few.values = normal;
  EXPECT_EQ(trait_notes(few, "", 3, 0, 6.66).size(), 1u);  // the chance count alone
  // After ranks to normal quantiles the shape of the raw trait is gone.
  PreparedTrait ranked;
  ranked.values = count;
  ranked.description = "inverse normal ranks";
  EXPECT_EQ(trait_notes(ranked, "int", -1, 0, 0),
            std::vector<std::string>{"inverse normal ranks"});
}

// The sexes' gap is the difference of their means over the pooled
// within-sex SD; past half of one, a trait not adjusted for sex is told to be.
TEST(TraitNotes, ASexGapSuggestsAdjustingForSex) {
  // Men 10 apart from women, each sex spread by ±4 (pooled SD 4.62 with
  // n - 2 = 6); the record of unknown sex and the missing value count for
  // neither.
  PreparedTrait prepared;
  prepared.values = {176, 184, 176, 184, 166, 174, 166, 174, 500, NAN};
  prepared.sexes = {1, 1, 1, 1, 2, 2, 2, 2, 0, 1};
  const SexGap gap = sex_gap(prepared.values, prepared.sexes);
  EXPECT_EQ(gap.men, 4);
  EXPECT_EQ(gap.women, 4);
  EXPECT_DOUBLE_EQ(gap.mean_men, 180);
  EXPECT_DOUBLE_EQ(gap.mean_women, 170);
  EXPECT_DOUBLE_EQ(gap.pooled_sd, std::sqrt(128.0 / 6));
  EXPECT_NEAR(gap.gap, 2.165, 0.001);
  const std::string note =
      "the sexes' means differ by 2.2 within-sex SD (180 for men, 170 for women): "
      "brother-sister pairs differ by that before any error; try --covar sex";
  const auto has_note = [&note](const PreparedTrait& trait) {
    const std::vector<std::string> notes = trait_notes(trait, "", -1, 0, 0);
    return std::find(notes.begin(), notes.end(), note) != notes.end();
  };
  EXPECT_TRUE(has_note(prepared));
  // Adjusted for sex, the gap is the fit's to remove, not the note's.
  prepared.sex_adjusted = true;
  EXPECT_FALSE(has_note(prepared));
  // A gap of less than half a within-sex SD says nothing; nor does one sex.
  PreparedTrait close = prepared;
  close.sex_adjusted = false;
  close.values = {178, 186, 178, 186, 176, 184, 176, 184, NAN, NAN};
  EXPECT_LT(sex_gap(close.values, close.sexes).gap, kSexGap);
  EXPECT_EQ(trait_notes(close, "", -1, 0, 0), std::vector<std::string>{});
  close.sexes.assign(close.values.size(), 1);
  EXPECT_EQ(sex_gap(close.values, close.sexes).gap, 0);
}

// Missing values (NaN, and the infinities that no value may be) stand
// anywhere among a study's records: the figures are those of the values
// present alone, to the last bit, wherever the missing ones fall.
TEST(TraitNotes, MissingValuesAnywhereLeaveTheFiguresAsTheyAre) {
  std::vector<double> present, with_missing;
  std::vector<signed char> sexes_present, sexes_with_missing;
  const double missing[] = {NAN, INFINITY, -INFINITY};
  for (int k = 0; k < 300; ++k) {
    if (k % 3 == 0 || k % 7 == 0) {
      with_missing.push_back(missing[k % 3]);
      sexes_with_missing.push_back(static_cast<signed char>(1 + k % 2));
    }
    const double value = std::exp(k / 90.0) - 1.3 + (k % 2 ? 0.4 : 0.0);
    const auto sex = static_cast<signed char>(k % 5 == 0 ? 0 : 1 + k % 2);
    present.push_back(value);
    with_missing.push_back(value);
    sexes_present.push_back(sex);
    sexes_with_missing.push_back(sex);
  }
  const TraitShape a = trait_shape(present), b = trait_shape(with_missing);
  EXPECT_EQ(a.n, b.n);
  EXPECT_EQ(a.distinct, b.distinct);
  EXPECT_EQ(a.whole, b.whole);
  EXPECT_EQ(a.smallest, b.smallest);
  EXPECT_EQ(a.largest, b.largest);
  EXPECT_EQ(a.skewness, b.skewness);
  EXPECT_EQ(a.spread, b.spread);
  EXPECT_EQ(a.smallest, present.front());
  const SexGap g = sex_gap(present, sexes_present),
               h = sex_gap(with_missing, sexes_with_missing);
  EXPECT_EQ(g.men, h.men);
  EXPECT_EQ(g.women, h.women);
  EXPECT_EQ(g.mean_men, h.mean_men);
  EXPECT_EQ(g.mean_women, h.mean_women);
  EXPECT_EQ(g.pooled_sd, h.pooled_sd);
  // Nothing present is no figure at all: not an infinity.
  const TraitShape none = trait_shape({NAN, -INFINITY, INFINITY});
  EXPECT_EQ(none.n, 0);
  EXPECT_EQ(none.smallest, 0);
  EXPECT_EQ(none.largest, 0);
}

TEST(OutlierRows, TheMostExtremeFlaggedPairInTheFilesOwnIds) {
  ReportPairs pairs;
  pairs.threshold = 100;
  pairs.pairs = {{1, 10, 11, 1.5, 20.5, 361},
                 {1, 10, 12, 1.5, 16.5, 225},
                 {1, 11, 12, 20.5, 16.5, 16},
                 {2, 20, 21, 3, 4, 1},
                 {4, 40, 41, 2, 19, 289, true}};
  const std::vector<prep::KeyEntry> key = {
      {1, 10, "A", "a-10", "f.csv", 2}, {1, 11, "A", "a-11", "f.csv", 3},
      {1, 12, "A", "a-12", "f.csv", 4}, {2, 20, "B", "b-20", "f.csv", 5},
      {2, 21, "B", "b-21", "f.csv", 6}, {3, 30, "C", "c-30", "f.csv", 7},
      {4, 40, "D", "d-40", "f.csv", 8}, {4, 41, "D", "d-41", "f.csv", 9}};
  std::vector<OutlierRow> rows;
  std::string error;
  ASSERT_TRUE(outlier_rows({{1, 10}, {2, 21}, {3, 30}, {4, 40}, {4, 41}}, pairs, key,
                           rows, error))
      << error;
  // The pair of D is the only one of its sibship: the screen names both
  // sibs and cannot say which is off.
  EXPECT_EQ(outliers_text(rows, "bmi_res"),
            "#FID IID bmi_res sib D2 D2/threshold which_sib\n"
            "A a-10 1.5 a-11 361 3.61 farther_from_mean\n"
            "B b-21 4 NA NA NA NA\n"
            "C c-30 NA NA NA NA NA\n"
            "D d-40 2 d-41 289 2.89 either\n"
            "D d-41 19 d-40 289 2.89 either\n");
  EXPECT_FALSE(outlier_rows({{4, 1}}, pairs, key, rows, error));
  EXPECT_EQ(error, "family 4 individual 1 is not in the key");
}

TEST(RunSummary, OneLinePerTraitWhateverItsTexts) {
  SummaryRow screened{"bmi",
                      "bmi_res",
                      true,
                      "",
                      "10",
                      "0.0000",
                      "1.5",
                      "0.2",
                      12,
                      1,
                      1,
                      0.1,
                      {"adjusted for sex (R² 0.10)", "1 flagged\tpair"},
                      2};
  SummaryRow stopped{"crp", "crp", false, "no values\nat all", "", "", "", "", 0, 0,
                     0,     0,     {}};
  // A constant: no spread, so no count is expected by chance.
  SummaryRow constant{"lab",
                      "lab",
                      true,
                      "",
                      "40",
                      "3.0000",
                      "0.0000",
                      "NaN",
                      50,
                      0,
                      0,
                      std::nullopt,
                      {"constant: every value is 3"}};
  EXPECT_EQ(summary_tsv({screened, stopped, constant}),
            "trait\tscreened\tN\tMean\tVar\tSibCorr\tpairs\tflagged\texpected\toutliers\t"
            "status\tnotes\ttaken_as_missing\n"
            "bmi\tbmi_res\t10\t0.0000\t1.5\t0.2\t12\t1\t0.1\t1\tscreened\t"
            "adjusted for sex (R² 0.10); 1 flagged pair\t2\n"
            "crp\tcrp\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tNA\tstopped: no values at all\t\t"
            "NA\n"
            "lab\tlab\t40\t3.0000\t0.0000\tNaN\t50\t0\tNA\t0\tscreened\t"
            "constant: every value is 3\tNA\n");
}

}  // namespace
}  // namespace trait
