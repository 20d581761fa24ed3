// Transforms of a trait before the screen: the rank-based inverse normal
// transform and the natural logarithm. Missing values are NaN and stay so.
#pragma once

#include <string>
#include <vector>

namespace trait {

// The value of rank r among the n present becomes the standard normal
// quantile of (r - 3/8) / (n + 1/4) (Blom's offset); tied values share
// their average rank.
std::vector<double> inverse_normal_ranks(const std::vector<double>& values);

// False with `error` naming the line of the first value at or below 0.
// `lines` as in build_design.
bool log_values(std::vector<double>& values, const std::vector<long>& lines,
                std::string& error);

}  // namespace trait
