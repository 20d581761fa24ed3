/*
 * Places labels greedily in the order given: each label ranks eight directions by how closely they
 * follow its preferred side, then tries them all at each distance, nearest first, keeping the
 * first box inside the area and clear of every taken box. A placed box joins the taken ones, so
 * earlier labels win contested room.
 */
#include "plot/label_placement.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace plot {
namespace {

constexpr double kGap = 2;  // kept free around each label
// Rings are tried nearest first; a label placed from the third ring on (34 pixels or more) gets a
// leader.
constexpr std::array<double, 6> kDistances = {8, 20, 34, 56, 84, 120};
// Directions around the point.
constexpr std::array<std::array<double, 2>, 8> kDirections = {
    {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}, {1, 0}, {-1, 0}, {0, -1}, {0, 1}}};

// The label box whose nearest corner or edge is `distance` from the point in
// the direction (dx, dy).
Box box_at(const LabelRequest& label, double dx, double dy, double distance) {
  // Dividing by the direction's length keeps diagonals at the true distance: (1, -1) at 8 moves
  // 5.66 each way, and the box then stands above right with its lower left corner there; a zero
  // component centres the box on that axis.
  const double step = distance / std::sqrt(dx * dx + dy * dy);
  const double cx = label.x + dx * step, cy = label.y + dy * step;
  Box box;
  box.left = dx > 0 ? cx : dx < 0 ? cx - label.width : cx - label.width / 2;
  box.top = dy > 0 ? cy : dy < 0 ? cy - label.height : cy - label.height / 2;
  box.right = box.left + label.width;
  box.bottom = box.top + label.height;
  return box;
}

Box widened(const Box& box) {
  return {box.left - kGap, box.top - kGap, box.right + kGap, box.bottom + kGap};
}

}  // namespace

std::vector<LabelSpot> place_labels(const std::vector<LabelRequest>& requests,
                                    const Box& area, const std::vector<Box>& keep_clear) {
  std::vector<LabelSpot> spots(requests.size());
  std::vector<Box> taken = keep_clear;
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const auto& label = requests[i];
    // A point that is not finite keeps its default, unplaced spot.
    if (!std::isfinite(label.x) || !std::isfinite(label.y)) continue;
    auto directions = kDirections;
    std::stable_sort(directions.begin(), directions.end(),
                     [&](const auto& a, const auto& b) {
                       const auto closeness = [&](const auto& d) {
                         return (d[0] * label.toward_x + d[1] * label.toward_y) /
                                std::sqrt(d[0] * d[0] + d[1] * d[1]);
                       };
                       return closeness(a) > closeness(b);
                     });
    for (std::size_t r = 0; r < kDistances.size() && !spots[i].placed; ++r) {
      for (const auto& [dx, dy] : directions) {
        const Box box = box_at(label, dx, dy, kDistances[r]);
        if (!widened(box).inside(area)) continue;
        bool free = true;
        for (const Box& other : taken) free = free && !widened(box).overlaps(other);
        if (!free) continue;
        spots[i] = {true, box, r > 1};
        taken.push_back(box);
        break;
      }
    }
  }
  return spots;
}

}  // namespace plot
