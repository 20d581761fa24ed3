// Transforms of a trait before the screen: the rank-based inverse normal
// transform and the natural logarithm.
#include "prep/trait/transforms.h"

#include <boost/math/distributions/normal.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace trait {

// Non-finite values take no rank, so n counts only finite values and those slots stay NaN. Equal
// values form runs in the stably sorted order, and each run gets one quantile.
std::vector<double> inverse_normal_ranks(const std::vector<double>& values) {
  std::vector<std::size_t> order;
  for (std::size_t r = 0; r < values.size(); ++r)
    if (std::isfinite(values[r])) order.push_back(r);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return values[a] < values[b]; });
  const double n = static_cast<double>(order.size());
  const boost::math::normal standard;
  std::vector<double> result(values.size(), NAN);
  for (std::size_t first = 0; first < order.size();) {
    std::size_t last = first;
    while (last + 1 < order.size() && values[order[last + 1]] == values[order[first]])
      ++last;
    // Ranks first+1 .. last+1 share their mean.
    const double rank = (static_cast<double>(first + last) + 2) / 2;
    // For example, {5, NaN, 3, 5} gives n = 3. The 3 has rank 1 and maps to the quantile of
    // 0.625/3.25. The two 5s share rank 2.5 and both map to the quantile of 2.125/3.25.
    const double z = boost::math::quantile(standard, (rank - 0.375) / (n + 0.25));
    for (std::size_t k = first; k <= last; ++k) result[order[k]] = z;
    first = last + 1;
  }
  return result;
}

bool log_values(std::vector<double>& values, const std::vector<long>& lines,
                std::string& error) {
  // Every value is checked before any log is taken, so a false return leaves `values` untouched.
  for (std::size_t r = 0; r < values.size(); ++r) {
    if (std::isfinite(values[r]) && values[r] <= 0) {
      char value[32];
      std::snprintf(value, sizeof value, "%.9g", values[r]);
      // When `lines` has no entry for the value, it is named by its 1-based record position.
      error = "the log needs a trait above 0; " +
              (r < lines.size() ? "line " + std::to_string(lines[r])
                                : "record " + std::to_string(r + 1)) +
              " holds " + value;
      return false;
    }
  }
  for (double& value : values)
    if (std::isfinite(value)) value = std::log(value);
  return true;
}

}  // namespace trait
