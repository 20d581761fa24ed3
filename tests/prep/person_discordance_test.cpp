// The cross-trait discordance score: its null figures, its calibration on
// families without a swap, and the swap it exists to find.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

#include "prep/trait/person_discordance.h"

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
  double normal() {
    const double u = 1.0 - uniform(), v = uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * M_PI * v);
  }
};

// The moments of min(z², cap) by Simpson's rule over the normal density,
// apart from the closed forms.
double capped_moment(double cap, int power) {
  const int steps = 20000;
  const double top = 12.0, h = top / steps;
  double sum = 0.0;
  for (int k = 0; k <= steps; ++k) {
    const double z = k * h;
    const double value = std::pow(std::min(z * z, cap), power) * std::exp(-0.5 * z * z) /
                         std::sqrt(2.0 * M_PI);
    sum += value * (k == 0 || k == steps ? 1 : k % 2 ? 4 : 2);
  }
  return 2.0 * sum * h / 3.0;
}

TEST(PersonDiscordance, CappedChiSquareMoments) {
  for (double cap : {1.0, 4.0, trait::kDiscordanceCap, 400.0}) {
    SCOPED_TRACE(cap);
    const double mean = capped_moment(cap, 1);
    EXPECT_NEAR(trait::capped_chi_square_mean(cap), mean, 1e-9);
    EXPECT_NEAR(trait::capped_chi_square_variance(cap),
                capped_moment(cap, 2) - mean * mean, 1e-8);
  }
  // Uncapped, a chi-square with one degree of freedom.
  EXPECT_NEAR(trait::capped_chi_square_mean(400.0), 1.0, 1e-12);
  EXPECT_NEAR(trait::capped_chi_square_variance(400.0), 2.0, 1e-10);
}

// Families of two parents and `children` children, `traits` additive
// traits of heritability `h2` (sib and parent-offspring correlation h2 / 2);
// each person's values in `values[t][k]`. With `parents_measured` false,
// the parents have no values and the children are compared with their sibs.
struct Study {
  std::vector<trait::Relatives> relatives;
  std::vector<std::vector<double>> values;
  std::vector<double> variances, correlations;
};

Study simulate(int families, int children, int traits, double h2, bool parents_measured,
               std::uint64_t seed) {
  Random random{seed};
  Study study;
  const int size = 2 + children;
  for (int f = 0; f < families; ++f)
    for (int k = 0; k < size; ++k) {
      trait::Relatives r;
      if (k >= 2) {
        r.sibship = static_cast<std::uint32_t>(f);
        r.father = static_cast<std::uint32_t>(f * size);
        r.mother = r.father + 1;
      }
      study.relatives.push_back(r);
    }
  for (int t = 0; t < traits; ++t) {
    std::vector<double> v;
    const double scale = 1.0 + t % 7;
    for (int f = 0; f < families; ++f) {
      const double a_father = random.normal() * std::sqrt(h2);
      const double a_mother = random.normal() * std::sqrt(h2);
      for (int k = 0; k < size; ++k) {
        const double a =
            k == 0   ? a_father
            : k == 1 ? a_mother
                     : 0.5 * (a_father + a_mother) + random.normal() * std::sqrt(h2 / 2);
        v.push_back(scale * (a + random.normal() * std::sqrt(1.0 - h2)));
      }
      if (!parents_measured) v[v.size() - size] = v[v.size() - size + 1] = NAN;
    }
    if (t % 11 == 0) v[static_cast<std::size_t>(t) * 7 % v.size()] = NAN;
    study.values.push_back(v);
    study.variances.push_back(scale * scale);
    study.correlations.push_back(h2 / 2);
  }
  return study;
}

std::vector<trait::PersonDiscordance> scores(const Study& study) {
  trait::DiscordanceScores scores(study.relatives.size());
  for (std::size_t t = 0; t < study.values.size(); ++t)
    EXPECT_TRUE(scores.add_trait(study.values[t], study.relatives, study.variances[t],
                                 study.correlations[t]));
  std::vector<trait::PersonDiscordance> all;
  for (std::size_t k = 0; k < study.relatives.size(); ++k)
    all.push_back(scores.person(k));
  return all;
}

// Compared with the parents or with the sibs, a child without a swap has
// a score about N(0, 1) and a p-value about uniform.
TEST(PersonDiscordance, WithoutASwapTheScoreIsStandardAndThePValueUniform) {
  for (bool parents_measured : {true, false}) {
    SCOPED_TRACE(parents_measured ? "against the parents" : "against the sibs");
    const std::vector<trait::PersonDiscordance> all =
        scores(simulate(1500, 3, 200, 0.6, parents_measured, 7));
    double sum = 0.0, squares = 0.0;
    int children = 0, below_5 = 0, below_half = 0;
    for (const auto& p : all) {
      if (p.traits == 0) continue;  // a parent: no family to compare
      ++children;
      sum += p.score, squares += p.score * p.score;
      below_5 += p.p_value < 0.05;
      below_half += p.p_value < 0.5;
    }
    ASSERT_EQ(children, 4500);
    const double mean = sum / children, sd = std::sqrt(squares / children - mean * mean);
    EXPECT_NEAR(mean, 0.0, 0.05);
    EXPECT_NEAR(sd, 1.0, 0.05);
    EXPECT_NEAR(below_5 / double(children), 0.05, 0.012);
    EXPECT_NEAR(below_half / double(children), 0.5, 0.03);
  }
}

// Two children of other families exchanging their values in every trait
// top the list, above their sibs, whether the parents are measured (a
// sibship of two: only the parents tell the swapped child from its sib)
// or not (a sibship of four); a gross error in a single trait, capped, does
// not.
TEST(PersonDiscordance, SwappedSamplesStandOutAndOneGrossErrorDoesNot) {
  struct Case {
    int children;
    bool parents_measured;
  };
  for (const Case c : {Case{2, true}, Case{4, false}}) {
    SCOPED_TRACE(c.children);
    Study study = simulate(1000, c.children, 300, 0.6, c.parents_measured, 11);
    const std::size_t size = 2 + c.children;
    const std::size_t a = size * 17 + 2, b = size * 530 + 3, gross = size * 200 + 2;
    for (auto& v : study.values) std::swap(v[a], v[b]);
    study.values[5][gross] += 40.0 * std::sqrt(study.variances[5]);
    const std::vector<trait::PersonDiscordance> all = scores(study);
    std::vector<std::size_t> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return all[x].score > all[y].score; });
    EXPECT_EQ(std::min(order[0], order[1]), a);
    EXPECT_EQ(std::max(order[0], order[1]), b);
    EXPECT_LT(all[a].p_value, 1e-8);
    EXPECT_GT(all[a].mean_capped, 1.3);
    EXPECT_LT(all[gross].score, 2.0);
  }
}

TEST(PersonDiscordance, ATraitWithoutSpreadAddsNothing) {
  trait::DiscordanceScores scores(3);
  const std::vector<double> values{1.0, 2.0, 3.0};
  const std::vector<trait::Relatives> sibs(3, trait::Relatives{0});
  EXPECT_FALSE(scores.add_trait(values, sibs, 0.0, 0.3));
  EXPECT_FALSE(scores.add_trait(values, sibs, NAN, 0.3));
  EXPECT_FALSE(scores.add_trait(values, sibs, 1.0, NAN));
  EXPECT_EQ(scores.traits_added(), 0u);
  EXPECT_EQ(scores.person(0).traits, 0u);
  EXPECT_EQ(scores.person(0).p_value, 1.0);
}

}  // namespace
