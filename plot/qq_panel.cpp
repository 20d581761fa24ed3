// The D2 panel: a QQ plot of D2/E(D2) against the quantiles of chi-square
// with one degree of freedom, the law of D2/E(D2) when sib differences are
// normal. Pairs that follow the model lie on the line y = x; the threshold
// E(D2)+4SD(D2) is a horizontal line, and the flagged pairs stand above it.
// Both axes use a log(1 + value) scale: linear near zero, logarithmic in the
// tail, so one panel shows a clean report and one with values thirty decades
// out.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "plot/chi_square.h"
#include "plot/panels.h"
#include "plot/point_marks.h"
#include "plot/text_width.h"

namespace plot {
namespace {

double stretch(double value) { return std::log10(1 + value); }

// A tick value of the log(1 + value) scale: whole numbers, then powers of ten.
std::string log_tick_label(double value) {
  if (value < 1e5) return std::to_string(static_cast<long long>(value));
  const int exponent = static_cast<int>(std::floor(std::log10(value) + 1e-9));
  const long long mantissa = std::llround(value / std::pow(10.0, exponent));
  return std::to_string(mantissa) + "e" + std::to_string(exponent);
}

// Ticks of the log(1 + value) scale from 0 up to `hi` (stretched), at least
// `gap` pixels apart on an axis of `length` pixels: 1-2-5 steps while they
// fit, then powers of ten, then every k-th power of ten.
std::vector<Tick> stretched_ticks(double hi, double length, double gap) {
  std::vector<Tick> result = {{0, "0"}};
  const double per_decade = length / std::max(hi, 1e-9);
  std::vector<double> mantissas = {1, 2, 5};
  int stride = 1;
  if (per_decade * 0.3 < gap) mantissas = {1};
  if (per_decade < gap) stride = static_cast<int>(std::ceil(gap / per_decade));
  double last = 0;
  for (int exponent = 0; exponent <= 308; exponent += stride) {
    for (const double mantissa : mantissas) {
      const double value = mantissa * std::pow(10.0, exponent);
      const double at = stretch(value);
      if (!std::isfinite(at) || at > hi) return result;
      if ((at - last) * per_decade < gap) continue;
      result.push_back({at, log_tick_label(value)});
      last = at;
    }
  }
  return result;
}

// The pairs of the curve, those whose D2/E(D2) is a number not below zero,
// ranked by it, of equal ones the earlier in the report first. Each stretch
// of the report is ranked on its own, in a list of four-byte indexes small
// enough to take the room the scatter's traits left, and the lists are
// merged as the curve is drawn: a million pairs need no list of a million.
class CurveOrder {
 public:
  // `expected` is E(D2); NaN leaves the curve empty.
  CurveOrder(const PairStore& pairs, double expected)
      : pairs_(pairs), expected_(expected) {
    for (std::size_t from = 0; from < pairs.size(); from += kStretch) {
      const std::size_t to = std::min(pairs.size(), from + kStretch);
      // Each pair's ratio is worked out once, not at every comparison.
      std::vector<std::pair<double, PairStore::Index>> ranked;
      for (std::size_t i = from; i < to; ++i)
        if (on_curve(i))
          ranked.emplace_back(ratio_of(i), static_cast<PairStore::Index>(i));
      std::sort(ranked.begin(), ranked.end());  // as ranks_below orders them
      std::vector<PairStore::Index> run;
      run.reserve(ranked.size());  // made once at its size
      for (const auto& [ratio, i] : ranked) run.push_back(i);
      size_ += run.size();
      if (!run.empty()) runs_.push_back(std::move(run));
    }
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The D2/E(D2) of the pair of highest rank.
  double top_ratio() const {
    std::size_t top = runs_.front().back();
    for (const auto& run : runs_)
      if (ranks_below(top, run.back())) top = run.back();
    return ratio_of(top);
  }

  // Calls visit(index, ratio) for each pair from the highest rank down.
  template <typename Visit>
  void from_the_top(Visit visit) const {
    // The unvisited end of each run, the one of highest rank on top.
    std::vector<std::pair<std::size_t, std::size_t>> ends;  // run, its length left
    for (std::size_t r = 0; r < runs_.size(); ++r) ends.emplace_back(r, runs_[r].size());
    const auto last = [&](const std::pair<std::size_t, std::size_t>& end) {
      return runs_[end.first][end.second - 1];
    };
    const auto lower = [&](const auto& a, const auto& b) {
      return ranks_below(last(a), last(b));
    };
    std::make_heap(ends.begin(), ends.end(), lower);
    while (!ends.empty()) {
      std::pop_heap(ends.begin(), ends.end(), lower);
      const std::size_t index = last(ends.back());
      visit(index, ratio_of(index));
      if (--ends.back().second == 0) {
        ends.pop_back();
      } else {
        std::push_heap(ends.begin(), ends.end(), lower);
      }
    }
  }

 private:
  static constexpr std::size_t kStretch = 16384;

  double ratio_of(std::size_t index) const { return pairs_.d2(index) / expected_; }
  bool on_curve(std::size_t index) const {
    const double ratio = ratio_of(index);
    return std::isfinite(ratio) && ratio >= 0;
  }
  bool ranks_below(std::size_t a, std::size_t b) const {
    const double ratio_a = ratio_of(a), ratio_b = ratio_of(b);
    return ratio_a < ratio_b || (ratio_a == ratio_b && a < b);
  }

  const PairStore& pairs_;
  double expected_;
  std::vector<std::vector<PairStore::Index>> runs_;
  std::size_t size_ = 0;
};

void draw_notes(Svg& svg, double left, double right, double top, bool every_point) {
  const double width = right - left;
  double y = top + 4;
  svg.text(left, y, "heading",
           fit_text("Reading the D2 panel", kHeadingFont, width, true));
  const char* lines[] = {
      "Each pair: its D2/E(D2) against the", "chi-square(1) quantile of its rank.",
      "Pairs that follow the model lie on",  "the line y = x; flagged pairs lie",
      "above the threshold line.",           "Both axes: log(1 + value) scale.",
  };
  y += 6;
  for (const char* line : lines)
    svg.text(left, y += 16, "notes", fit_text(line, kTextFont, width));
  y += 26;
  svg.rect(left + 2, y - 7, 3, 3, "qq-pair");
  svg.text(left + 16, y, "legend", every_point ? "sib pair" : "sib pairs");
  y += 18;
  svg.circle(left + 5, y - 4, 3.5, "qq-flagged", "flagged pair");
  svg.text(left + 16, y, "legend", "flagged pair");
  y += 18;
  svg.line(left, y - 4, left + 10, y - 4, "identity");
  svg.text(left + 16, y, "legend", "y = x");
  y += 18;
  svg.line(left, y - 4, left + 10, y - 4, "mark-threshold");
  svg.text(left + 16, y, "legend",
           fit_text("threshold (E(D2)+4SD(D2))/E(D2)", kTextFont, width - 16));
}

}  // namespace

void draw_qq(Svg& svg, const PanelInput& input, Frame frame, double notes_left,
             double notes_right, bool every_point) {
  const Report& report = *input.report;
  const double expected = report.expected_d2;
  const bool scalable = std::isfinite(expected) && expected > 0;
  const CurveOrder points(input.pairs, scalable ? expected : NAN);
  draw_notes(svg, notes_left, notes_right, frame.top - 12, every_point);
  svg.text(frame.left, frame.top - 12, "panel-title",
           "D2 against its expected distribution (QQ plot)");

  const std::string x_title = "expected quantile of chi-square(1)";
  const std::string y_title = "D2 / E(D2)";
  if (points.empty()) {
    frame.x = frame.y = {0, 1, 1};
    draw_axes(svg, frame, stretched_ticks(1, frame.width, 40),
              stretched_ticks(1, frame.height, 20), x_title, y_title);
    const char* why =
        scalable ? "no pairs to plot" : "no QQ plot: E(D2) is not a positive number";
    svg.text(frame.left + frame.width / 2, frame.top + frame.height / 2, "note", why,
             "middle");
    return;
  }

  const double n = static_cast<double>(points.size());
  const double threshold_ratio = report.threshold / expected;
  const double top_quantile = chi_square1_upper_quantile(0.5 / n);
  double y_top = std::max(points.top_ratio(), top_quantile);
  if (std::isfinite(threshold_ratio)) y_top = std::max(y_top, threshold_ratio);
  frame.x = {0, stretch(top_quantile) * 1.04, 1};
  frame.y = {0, stretch(y_top) * 1.04, 1};
  draw_axes(svg, frame, stretched_ticks(frame.x.hi, frame.width, 40),
            stretched_ticks(frame.y.hi, frame.height, 20), x_title, y_title);

  const double diagonal_end = std::min(frame.x.hi, frame.y.hi);
  svg.line(frame.to_x(0), frame.to_y(0), frame.to_x(diagonal_end),
           frame.to_y(diagonal_end), "identity");

  // Flagged pairs come last in the sorted order; the most extreme of them
  // get a circle and a tooltip. The others become squares as they are
  // placed, one to a pixel.
  std::vector<Mark> marked;
  SquareMarks bulk(3), squares(3);
  std::size_t flagged_seen = 0;
  std::size_t k = points.size();
  points.from_the_top([&](std::size_t index, double ratio) {
    --k;
    const bool flagged = input.pairs.flagged(index);
    const double quantile =
        chi_square1_upper_quantile((n - static_cast<double>(k) - 0.5) / n);
    const double x = frame.to_x(stretch(quantile)), y = frame.to_y(stretch(ratio));
    const std::string* name = flagged ? input.name_of(index) : nullptr;
    if (!flagged) {
      bulk.add(x, y);
    } else if (name && flagged_seen++ < kFlaggedMarkLimit) {
      marked.push_back({x, y, *name + ", D2/E(D2) = " + value_text(ratio)});
    } else {
      squares.add(x, y);
    }
  });
  bulk.draw(svg, "qq-pair");
  squares.draw(svg, "qq-flagged");
  std::reverse(marked.begin(), marked.end());
  draw_circles(svg, marked, 3.5, "qq-flagged");

  if (std::isfinite(threshold_ratio) && threshold_ratio >= 0) {
    const double y = frame.to_y(stretch(threshold_ratio));
    svg.line(frame.left, y, frame.right(), y, "mark-threshold");
    const std::string label =
        "threshold: D2/E(D2) = " + value_text(std::round(threshold_ratio * 100) / 100);
    // Above the line when there is room, else below it; at the left, where
    // the curve runs low.
    const double baseline = y - frame.top > 20 ? y - 5 : y + 15;
    svg.text(frame.left + 6, baseline, "marker-label", label);
  }
}

}  // namespace plot
