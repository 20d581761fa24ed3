// The sib-pair scatter: tr_2 against tr_1 on one scale, the identity line and
// the band |tr_1 - tr_2| = sqrt(threshold) outside which pairs are flagged,
// every pair or the density of the bulk, and labels on the most extreme
// flagged pairs.
#include <algorithm>
#include <cmath>

#include "plot/label_placement.h"
#include "plot/panels.h"
#include "plot/point_marks.h"
#include "plot/text_width.h"

namespace plot {
namespace {

constexpr double kLabelMaxWidth = 200;
// Marks that labels keep off: a bound on the work of placing them.
constexpr std::size_t kLabelObstacleLimit = 300;

std::string tooltip_of(const PanelInput& input, std::size_t index) {
  return input.name(index) + ", D2 = " + value_text(input.pairs.d2(index));
}

// The part of the line tr_2 = tr_1 + offset inside the square domain.
void draw_diagonal(Svg& svg, const Frame& frame, double offset, std::string_view cls) {
  const double from = std::max(frame.x.lo, frame.y.lo - offset);
  const double to = std::min(frame.x.hi, frame.y.hi - offset);
  if (from < to)
    svg.line(frame.to_x(from), frame.to_y(from + offset), frame.to_x(to),
             frame.to_y(to + offset), cls);
}

// The point of `box` nearest to (x, y): where a leader line ends.
std::pair<double, double> nearest_on(const Box& box, double x, double y) {
  return {std::clamp(x, box.left, box.right), std::clamp(y, box.top, box.bottom)};
}

}  // namespace

bool in_scatter(const PairRow& pair) {
  return std::isfinite(pair.tr_1) && std::isfinite(pair.tr_2);
}

bool in_scatter(const PlotPair& pair) {
  return std::isfinite(pair.tr_1) && std::isfinite(pair.tr_2);
}

namespace {

// The unflagged pairs: a point each, or, for many, shaded by density. The
// bulk is binned as it is placed: a large report keeps no point of it.
void draw_bulk(Svg& svg, const PanelInput& input, const Frame& frame,
               std::size_t drawable) {
  const bool every_point = drawable <= kEveryPointLimit;
  std::vector<Mark> bulk;
  Density shaded_bulk(frame, 4);
  for (std::size_t i = 0; i < input.pairs.size(); ++i) {
    const PlotPair pair = input.pairs[i];
    if (!in_scatter(pair) || pair.flagged) continue;
    const double x = frame.to_x(pair.tr_1), y = frame.to_y(pair.tr_2);
    if (every_point)
      bulk.push_back({x, y, tooltip_of(input, i)});
    else
      shaded_bulk.add(x, y);
  }
  if (every_point) {
    draw_circles(svg, bulk, 3.5, "pair");
  } else {
    shaded_bulk.draw(svg, "density");
  }
}

// Flagged pairs: the most extreme get a mark of their own, drawn last so
// that they lie on top; any beyond those are shaded like the bulk. Returns
// the marks' radius.
double draw_flagged(Svg& svg, const PanelInput& input, const Frame& frame) {
  const std::vector<std::size_t>& extreme = input.scatter_flagged_by_d2;
  std::vector<std::size_t> marked_pairs(extreme);
  std::sort(marked_pairs.begin(), marked_pairs.end());
  std::vector<Mark> marked;
  Density shaded(frame, 4);
  for (std::size_t i = 0; i < input.pairs.size(); ++i) {
    const PlotPair pair = input.pairs[i];
    if (pair.flagged && in_scatter(pair) &&
        !std::binary_search(marked_pairs.begin(), marked_pairs.end(), i))
      shaded.add(frame.to_x(pair.tr_1), frame.to_y(pair.tr_2));
  }
  for (std::size_t k = extreme.size(); k-- > 0;) {
    const PlotPair pair = input.pairs[extreme[k]];
    marked.push_back(
        {frame.to_x(pair.tr_1), frame.to_y(pair.tr_2), tooltip_of(input, extreme[k])});
  }
  shaded.draw(svg, "flagged-density");
  // Many flagged pairs get smaller marks, so that they do not merge.
  const double radius = extreme.size() > 100 ? 3.5 : 4.5;
  draw_circles(svg, marked, radius, "pair flagged");
  return radius;
}

// Labels for the most extreme flagged pairs, each near its point or joined
// to it; returns the pairs labelled.
std::vector<std::size_t> label_extreme(Svg& svg, const PanelInput& input,
                                       const Frame& frame, double radius) {
  const std::vector<std::size_t>& extreme = input.scatter_flagged_by_d2;
  std::vector<LabelRequest> requests;
  std::vector<std::string> texts;
  const std::size_t labelled = std::min(extreme.size(), kLabelLimit);
  for (std::size_t k = 0; k < labelled; ++k) {
    const PlotPair pair = input.pairs[extreme[k]];
    texts.push_back(fit_text(input.name(extreme[k]), kLabelFont, kLabelMaxWidth));
    // Away from the identity line, out of the bulk of the pairs: up and left
    // for a later sib with the larger trait, down and right otherwise.
    const double side = pair.tr_2 >= pair.tr_1 ? -1 : 1;
    requests.push_back({frame.to_x(pair.tr_1), frame.to_y(pair.tr_2),
                        text_width(texts.back(), kLabelFont), kLabelFont * 1.25, side,
                        side});
  }
  const Box area{frame.left + 1, frame.top + 1, frame.right() - 1, frame.bottom() - 1};
  // Labels keep off the marks of the most extreme flagged pairs (their own
  // included: the nearest spot clears it).
  std::vector<Box> marks;
  for (std::size_t k = 0; k < std::min(extreme.size(), kLabelObstacleLimit); ++k) {
    const PlotPair row = input.pairs[extreme[k]];
    const double x = frame.to_x(row.tr_1), y = frame.to_y(row.tr_2), r = radius * 0.7;
    marks.push_back({x - r, y - r, x + r, y + r});
  }
  const auto spots = place_labels(requests, area, marks);
  std::vector<std::size_t> placed;
  for (std::size_t k = 0; k < labelled; ++k) {
    if (!spots[k].placed) continue;
    const Box& box = spots[k].box;
    if (spots[k].leader) {
      const auto [x, y] = nearest_on(box, requests[k].x, requests[k].y);
      svg.line(requests[k].x, requests[k].y, x, y, "leader");
    }
    placed.push_back(extreme[k]);
  }
  for (std::size_t k = 0; k < labelled; ++k) {
    if (!spots[k].placed) continue;
    svg.text(spots[k].box.left, spots[k].box.top + kLabelFont * 0.95, "flag-label",
             texts[k]);
  }
  return placed;
}

}  // namespace

std::vector<std::size_t> draw_scatter(Svg& svg, const PanelInput& input, Frame frame) {
  const Report& report = *input.report;
  double lo = INFINITY, hi = -INFINITY;
  std::size_t drawable = 0;
  for (const PlotPair pair : input.pairs) {
    if (!in_scatter(pair)) continue;
    ++drawable;
    lo = std::min({lo, pair.tr_1, pair.tr_2});
    hi = std::max({hi, pair.tr_1, pair.tr_2});
  }
  // One scale for both axes, so that the identity line is the diagonal.
  frame.x = frame.y = nice_scale(lo, hi, 6);
  draw_axes(svg, frame, linear_ticks(frame.x), linear_ticks(frame.y),
            "tr_1 (earlier sib in the file)", "tr_2 (later sib)");
  svg.text(frame.left, frame.top - 12, "panel-title", "Sib pairs: tr_2 against tr_1");
  if (drawable == 0) {
    svg.text(frame.left + frame.width / 2, frame.top + frame.height / 2, "note",
             "no pairs to plot", "middle");
    return {};
  }
  draw_bulk(svg, input, frame, drawable);
  draw_diagonal(svg, frame, 0, "identity");
  if (std::isfinite(report.threshold) && report.threshold >= 0) {
    const double half_width = std::sqrt(report.threshold);
    draw_diagonal(svg, frame, half_width, "band");
    draw_diagonal(svg, frame, -half_width, "band");
  }
  const double radius = draw_flagged(svg, input, frame);
  return label_extreme(svg, input, frame, radius);
}

}  // namespace plot
