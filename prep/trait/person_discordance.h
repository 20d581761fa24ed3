// A person's discordance with their family across many traits: the score
// that finds a sample swap, a person whose values are someone else's. Such
// a person differs from their family a little in every trait, never far
// enough in one to be flagged; summed over traits, the small differences
// stand out.
//
// In each trait, a person is compared with their parents when both have
// the trait, else with the mean of the m sibs who have it:
//   d = x - (father + mother) / 2,  Var(d) = V (3/2 - 2 r)
//   d = x - mean(sibs),             Var(d) = V (1 - r) (1 + 1/m)
// where V is the trait's variance and r its sib correlation, taken as the
// parent-offspring correlation too (as they are for an additive trait
// without a shared environment). From Var(x) = V, the parents unrelated,
// Cov(x, parent) = Cov(x, sib) = r V and Var(mean of sibs) =
// V (1 + (m-1) r) / m. The parents tell a swapped child from its sibs,
// who differ from the sibs' mean as much as the swapped child does in a
// sibship of two. z² = d² / Var(d), capped at kDiscordanceCap so that one
// gross error in one trait cannot make a person discordant on its own.
// Over the person's T traits the score is the sum S of the capped z²,
// standardised:
//   score = (S - T mu) / sqrt(T v),
// where mu and v are the mean and variance of a capped chi-square with one
// degree of freedom. Under no swap, with the traits independent given the
// family, S is a sum of T independent capped chi-squares; its upper tail
// is taken from the gamma distribution with the same mean and variance.
// Correlated traits make the p-value too small: rank by it, do not test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace trait {

// z² beyond 9 (three standard deviations) counts as 9.
inline constexpr double kDiscordanceCap = 9.0;
// A sib correlation is taken within [0, kMostSibCorrelation] (within [0,
// kMostParentCorrelation] against the parents): a negative estimate is
// noise, and one near the top would make every difference huge.
inline constexpr double kMostSibCorrelation = 0.95;
inline constexpr double kMostParentCorrelation = 0.7;
inline constexpr std::uint32_t kNone = UINT32_MAX;

// A person's family in a trait's study: the sibship (the children of one
// father and one mother) and the parents, by index; kNone where there is
// none.
struct Relatives {
  std::uint32_t sibship = kNone;
  std::uint32_t father = kNone, mother = kNone;
};

struct PersonDiscordance {
  std::size_t traits = 0;    // traits in which the person had a sib to compare
  double mean_capped = 0.0;  // the mean capped z² (about 0.99 without a swap)
  double score = 0.0;        // standardised: about N(0, 1) without a swap
  double p_value = 1.0;      // of a score this large without a swap
};

// The mean and variance of min(z², cap) for a standard normal z.
double capped_chi_square_mean(double cap);
double capped_chi_square_variance(double cap);

class DiscordanceScores {
 public:
  // Room for `persons`; a trait with more values makes room for them.
  explicit DiscordanceScores(std::size_t persons = 0);

  // One trait: each person's value (NaN: missing) and relatives, with the
  // trait's variance and sib correlation. False, and nothing added, when
  // the variance is not a positive number or the correlation not finite.
  bool add_trait(const std::vector<double>& values,
                 const std::vector<Relatives>& relatives, double variance,
                 double sib_correlation);

  std::size_t traits_added() const { return traits_added_; }
  std::size_t persons() const { return sums_.size(); }
  // Precondition: k < persons().
  PersonDiscordance person(std::size_t k) const;

 private:
  std::vector<double> sums_;
  std::vector<std::uint32_t> counts_;
  // Per sibship, for the trait being added: the sum and count of values.
  std::vector<double> sibship_sum_;
  std::vector<std::uint32_t> sibship_count_;
  std::size_t traits_added_ = 0;
  double mean_, variance_;
};

}  // namespace trait
