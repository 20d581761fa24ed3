// The least-squares fit of a trait on its design, by QR decomposition with
// column pivoting, which also finds a design that cannot be fitted.
#include "prep/trait/least_squares.h"

#include <cmath>
#include <set>

namespace trait {
namespace {

// A column counts as a combination of others when what is left of it,
// scaled to unit length, is below this: far above rounding, far below any
// real difference between two measured covariates.
constexpr double kRankThreshold = 1e-9;

// The covariates whose columns together are collinear: the first column
// that the ones before it explain, and those it is made of.
std::string collinear_covariates(const Eigen::MatrixXd& scaled, const Design& design,
                                 const std::vector<std::string>& names) {
  std::vector<Eigen::Index> kept{0};
  for (Eigen::Index j = 1; j < scaled.cols(); ++j) {
    Eigen::MatrixXd a(scaled.rows(), static_cast<Eigen::Index>(kept.size()));
    for (std::size_t k = 0; k < kept.size(); ++k)
      a.col(static_cast<Eigen::Index>(k)) = scaled.col(kept[k]);
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(a);
    const Eigen::VectorXd b = qr.solve(scaled.col(j));
    if ((a * b - scaled.col(j)).norm() > kRankThreshold * 10) {
      kept.push_back(j);
      continue;
    }
    std::set<std::size_t> sources{design.source[static_cast<std::size_t>(j)]};
    for (std::size_t k = 0; k < kept.size(); ++k)
      if (std::abs(b(static_cast<Eigen::Index>(k))) > 1e-6 &&
          design.source[static_cast<std::size_t>(kept[k])] != kIntercept)
        sources.insert(design.source[static_cast<std::size_t>(kept[k])]);
    std::vector<std::string> involved;
    for (std::size_t c : sources) involved.push_back(names[c]);
    if (involved.size() == 1)
      return "covariate " + involved[0] + " is constant or its levels are another's";
    return name_list(involved) + " are collinear";
  }
  return "the covariates are collinear";
}

}  // namespace

bool fit_least_squares(const Design& design, const std::vector<double>& trait,
                       const std::vector<std::string>& covariate_names, Fit& fit,
                       std::string& error) {
  fit = Fit{};
  const Eigen::Index n = design.x.rows(), p = design.x.cols();
  if (n <= p) {
    error =
        std::to_string(n) + " records are too few to fit " + std::to_string(p) + " terms";
    return false;
  }
  Eigen::VectorXd y(n);
  for (Eigen::Index i = 0; i < n; ++i)
    y(i) = trait[design.rows[static_cast<std::size_t>(i)]];

  // Each column at unit length, so that the rank does not hang on units.
  Eigen::VectorXd scale = design.x.colwise().norm().transpose();
  for (Eigen::Index j = 0; j < p; ++j)
    if (scale(j) == 0) scale(j) = 1;
  const Eigen::MatrixXd scaled = design.x * scale.cwiseInverse().asDiagonal();
  Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(scaled);
  qr.setThreshold(kRankThreshold);
  if (qr.rank() < p) {
    error = collinear_covariates(scaled, design, covariate_names);
    return false;
  }
  const Eigen::VectorXd b_scaled = qr.solve(y);
  const Eigen::VectorXd residual = y - scaled * b_scaled;

  // (X'X)^-1 of the scaled design from R: P R^-1 R^-T P'.
  const Eigen::MatrixXd r =
      qr.matrixR().topLeftCorner(p, p).template triangularView<Eigen::Upper>();
  const Eigen::MatrixXd r_inverse =
      r.template triangularView<Eigen::Upper>().solve(Eigen::MatrixXd::Identity(p, p));
  const Eigen::MatrixXd unpivoted = qr.colsPermutation() * r_inverse;
  const Eigen::MatrixXd covariance = unpivoted * unpivoted.transpose();

  const double rss = residual.squaredNorm();
  const double sigma2 = rss / static_cast<double>(n - p);
  const double mean = y.mean();
  const double tss = (y.array() - mean).square().sum();
  fit.n = static_cast<long>(n);
  fit.r_squared = tss > 0 ? 1 - rss / tss : 0;
  for (Eigen::Index j = 0; j < p; ++j) {
    Term term;
    term.name = design.terms[static_cast<std::size_t>(j)];
    term.estimate = b_scaled(j) / scale(j);
    term.standard_error = std::sqrt(sigma2 * covariance(j, j)) / scale(j);
    term.t = term.standard_error > 0 ? term.estimate / term.standard_error : NAN;
    fit.terms.push_back(term);
  }
  fit.residuals.assign(trait.size(), NAN);
  for (Eigen::Index i = 0; i < n; ++i)
    fit.residuals[design.rows[static_cast<std::size_t>(i)]] = residual(i);
  return true;
}

}  // namespace trait
