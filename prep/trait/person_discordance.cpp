// The cross-trait discordance of each person with their family.
#include "prep/trait/person_discordance.h"

#include <algorithm>
#include <boost/math/distributions/gamma.hpp>
#include <cmath>

namespace trait {
namespace {

// P(|z| > a) and the normal density at a.
double two_sided_tail(double a) { return std::erfc(a / std::sqrt(2.0)); }
// With a = sqrt(cap), z² exceeds the cap exactly when |z| exceeds a, so both moments below need
// only the two-sided tail beyond a and the density at a.
double density(double a) { return std::exp(-0.5 * a * a) / std::sqrt(2.0 * M_PI); }

}  // namespace

// E[z² ; |z| <= a] = P(|z| <= a) - 2 a phi(a); beyond a, z² counts as a².
double capped_chi_square_mean(double cap) {
  // For the default cap of 9, a is 3 and the tail is about 0.0027; each z² beyond a counts as the
  // cap itself.
  const double a = std::sqrt(cap), tail = two_sided_tail(a);
  // The mean of min(z², cap): the part within ±a plus the cap times the probability of lying
  // beyond it.
  return (1.0 - tail) - 2.0 * a * density(a) + cap * tail;
}

// E[z⁴ ; |z| <= a] = 3 P(|z| <= a) - 2 phi(a) (a³ + 3a).
double capped_chi_square_variance(double cap) {
  const double a = std::sqrt(cap), tail = two_sided_tail(a);
  // The second moment of min(z², cap): z⁴ within ±a, plus cap² times the tail; the variance then
  // subtracts the squared mean.
  const double second =
      3.0 * (1.0 - tail) - 2.0 * density(a) * (a * a * a + 3.0 * a) + cap * cap * tail;
  const double mean = capped_chi_square_mean(cap);
  return second - mean * mean;
}

// mean_ and variance_ depend only on kDiscordanceCap, so they are worked out once here and shared
// by every call to person().
DiscordanceScores::DiscordanceScores(std::size_t persons)
    : sums_(persons, 0.0), counts_(persons, 0),
      mean_(capped_chi_square_mean(kDiscordanceCap)),
      variance_(capped_chi_square_variance(kDiscordanceCap)) {}

bool DiscordanceScores::add_trait(const std::vector<double>& values,
                                  const std::vector<Relatives>& relatives,
                                  double variance, double sib_correlation) {
  // The negated comparison also rejects a NaN variance, along with zero and negative ones.
  if (!(variance > 0.0) || !std::isfinite(variance) || !std::isfinite(sib_correlation))
    return false;
  const double r = std::clamp(sib_correlation, 0.0, kMostSibCorrelation);
  const double r_parent = std::clamp(sib_correlation, 0.0, kMostParentCorrelation);
  // The per-person totals only grow; persons past the end of `values` keep their totals from
  // earlier traits.
  if (values.size() > sums_.size()) {
    sums_.resize(values.size(), 0.0);
    counts_.resize(values.size(), 0);
  }
  // Only persons with both a value and relatives are scored; value_of turns kNone, or any index at
  // or past n, into NaN, so such a parent counts as missing.
  const std::size_t n = std::min(values.size(), relatives.size());
  const auto value_of = [&](std::uint32_t k) {
    return k < n ? values[k] : static_cast<double>(NAN);
  };
  // The sibship totals are zeroed for each trait but keep their size; the first pass sums each
  // sibship's non-missing values so that a person's sib mean is the total less their own value.
  sibship_sum_.assign(sibship_sum_.size(), 0.0);
  sibship_count_.assign(sibship_count_.size(), 0);
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t s = relatives[k].sibship;
    if (s == kNone || std::isnan(values[k])) continue;
    if (s >= sibship_sum_.size()) {
      sibship_sum_.resize(s + 1, 0.0);
      sibship_count_.resize(s + 1, 0);
    }
    sibship_sum_[s] += values[k];
    ++sibship_count_[s];
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (std::isnan(values[k])) continue;
    const Relatives& family = relatives[k];
    const double father = value_of(family.father), mother = value_of(family.mother);
    double d = 0.0, spread = 0.0;
    // Both parents having the trait takes precedence over the sibs, even when sibs are present.
    if (!std::isnan(father) && !std::isnan(mother)) {
      d = values[k] - 0.5 * (father + mother);
      spread = variance * (1.5 - 2.0 * r_parent);
    } else if (family.sibship != kNone && sibship_count_[family.sibship] >= 2) {
      const double others = sibship_count_[family.sibship] - 1.0;
      d = values[k] - (sibship_sum_[family.sibship] - values[k]) / others;
      spread = variance * (1.0 - r) * (1.0 + 1.0 / others);
    } else {
      // Without both parents or another sib, this trait adds nothing to the person's sum or count.
      continue;
    }
    // Each trait adds at most kDiscordanceCap, however extreme its difference.
    sums_[k] += std::min(d * d / spread, kDiscordanceCap);
    ++counts_[k];
  }
  // Every accepted trait is counted, even one in which no person could be compared.
  ++traits_added_;
  return true;
}

PersonDiscordance DiscordanceScores::person(std::size_t k) const {
  PersonDiscordance found;
  found.traits = counts_[k];
  // A person compared in no trait keeps the defaults: score 0 and p-value 1.
  if (found.traits == 0) return found;
  const double t = static_cast<double>(found.traits);
  found.mean_capped = sums_[k] / t;
  found.score = (sums_[k] - t * mean_) / std::sqrt(t * variance_);
  // The gamma with the sum's mean t mu and variance t v: shape t mu² / v,
  // scale v / mu.
  const boost::math::gamma_distribution<double> sum(t * mean_ * mean_ / variance_,
                                                    variance_ / mean_);
  // The complement gives the upper tail P(S > sum) directly, without the loss of precision that 1
  // - cdf would cause.
  found.p_value = boost::math::cdf(boost::math::complement(sum, sums_[k]));
  return found;
}

}  // namespace trait
