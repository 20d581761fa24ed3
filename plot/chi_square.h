#pragma once
// Quantiles of the chi-square distribution with one degree of freedom, the
// distribution of D2/E(D2) when the trait difference of a sib pair is normal.

namespace plot {

// The z with P(Z > z) = upper for a standard normal Z (0 < upper < 1).
// Relative error below 1.2e-9: ample for placing points on a plot.
double normal_upper_quantile(double upper);

// The x with P(X > x) = upper for X chi-square with one degree of freedom.
// Taking the upper tail keeps the extreme quantiles, the ones a screen for
// outliers looks at, free of cancellation.
double chi_square1_upper_quantile(double upper);

}  // namespace plot
