/*
 * Draws point marks three compact ways: circles merged per half-pixel spot with a shared tooltip,
 * squares kept to one per pixel in a single path, and a density grid shaded in five levels, one
 * path each. Circles and cells are sorted before drawing, so their output does not depend on
 * hash-map order.
 */
#include "plot/point_marks.h"

#include <algorithm>
#include <cmath>

namespace plot {
namespace {

constexpr std::size_t kNamesPerTooltip = 6;

// The column sits in the high 32 bits; at 0.5, (10.3, 4.9) is column 20, row 9, and -0.2 gives -1,
// kept as its low 32 bits.
std::uint64_t spot_key(double x, double y, double resolution) {
  const auto ix = static_cast<std::uint32_t>(
      static_cast<std::int64_t>(std::floor(x / resolution)) & 0xFFFFFFFF);
  const auto iy = static_cast<std::uint32_t>(
      static_cast<std::int64_t>(std::floor(y / resolution)) & 0xFFFFFFFF);
  return (static_cast<std::uint64_t>(ix) << 32) | iy;
}

// One closed square (or rectangle) of a path's data.
void append_box(std::string& data, double x, double y, double width, double height) {
  data += 'M';
  data += px(x);
  data += ' ';
  data += px(y);
  data += 'h';
  data += px(width);
  data += 'v';
  data += px(height);
  data += "h-";
  data += px(width);
  data += 'z';
}

}  // namespace

void draw_circles(Svg& svg, const std::vector<Mark>& marks, double radius,
                  std::string_view cls) {
  struct Spot {
    std::size_t last;  // the mark drawn on top
    std::size_t count = 0;
    std::string names;
  };
  std::unordered_map<std::uint64_t, Spot> spots;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    const auto key = spot_key(marks[i].x, marks[i].y, 0.5);
    Spot& spot = spots.try_emplace(key, Spot{i, 0, {}}).first->second;
    spot.last = i;
    // Only the first six tooltips on a spot are kept; the rest are counted.
    if (++spot.count <= kNamesPerTooltip)
      spot.names += (spot.count > 1 ? "\n" : "") + marks[i].tooltip;
  }
  std::vector<std::pair<std::size_t, std::uint64_t>> drawn;
  for (const auto& [key, spot] : spots) drawn.emplace_back(spot.last, key);
  // Ordering by each spot's last mark puts later marks on top, as drawing them one by one would.
  std::sort(drawn.begin(), drawn.end());
  for (const auto& [last, key] : drawn) {
    const Spot& spot = spots.at(key);
    std::string tooltip = spot.names;
    if (spot.count > kNamesPerTooltip) {
      tooltip += "\nand " + std::to_string(spot.count - kNamesPerTooltip) +
                 " more pairs on this spot";
    }
    svg.circle(marks[last].x, marks[last].y, radius, cls, tooltip);
  }
}

void SquareMarks::add(double x, double y) {
  // A second square on the same one-pixel cell is skipped, so dense runs add at most one square
  // per pixel.
  if (!seen_.insert(spot_key(x, y, 1)).second) return;
  append_box(data_, x - size_ / 2, y - size_ / 2, size_, size_);
}

void SquareMarks::draw(Svg& svg, std::string_view cls) const { svg.path(cls, data_); }

// ceil covers the edge with a partial cell: width 301 in cells of 10 gives 31 columns, the last
// drawn 1 wide.
Density::Density(const Frame& frame, double cell)
    : frame_(frame), cell_(cell),
      columns_(static_cast<std::int64_t>(std::ceil(frame.width / cell))),
      rows_(static_cast<std::int64_t>(std::ceil(frame.height / cell))) {}

void Density::add(double x, double y) {
  // Points on or beyond the frame's edges fall into its border cells.
  const auto column = std::clamp<std::int64_t>(
      static_cast<std::int64_t>((x - frame_.left) / cell_), 0, columns_ - 1);
  const auto row = std::clamp<std::int64_t>(
      static_cast<std::int64_t>((y - frame_.top) / cell_), 0, rows_ - 1);
  ++counts_[row * columns_ + column];
}

void Density::draw(Svg& svg, std::string_view cls) const {
  if (counts_.empty()) return;
  std::size_t highest = 1;
  for (const auto& [index, count] : counts_) highest = std::max(highest, count);
  constexpr int kLevels = 5;
  std::vector<std::pair<std::int64_t, int>> cells;  // cell and level, in a fixed order
  for (const auto& [index, count] : counts_) {
    // Log counts keep sparse cells visible: with a highest count of 100, 1 point gives level 1, 10
    // points level 3, 100 points level 5.
    const double share =
        std::log1p(static_cast<double>(count)) / std::log1p(static_cast<double>(highest));
    cells.emplace_back(
        index, std::clamp(static_cast<int>(std::ceil(share * kLevels)), 1, kLevels));
  }
  std::sort(cells.begin(), cells.end());
  std::string data[kLevels];
  for (const auto& [index, level] : cells) {
    const double x = frame_.left + static_cast<double>(index % columns_) * cell_;
    const double y = frame_.top + static_cast<double>(index / columns_) * cell_;
    const double w = std::min(cell_, frame_.right() - x),
                 h = std::min(cell_, frame_.bottom() - y);
    append_box(data[level - 1], x, y, w, h);
  }
  for (int level = 0; level < kLevels; ++level) {
    svg.path(std::string(cls) + "-" + std::to_string(level + 1), data[level]);
  }
}

}  // namespace plot
