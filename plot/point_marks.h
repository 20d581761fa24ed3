#pragma once
// Marks for many points at once, kept small in the file: points that fall on
// one spot share one mark and one tooltip, and a crowd too large for single
// marks becomes a density of shaded cells.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "plot/svg_canvas.h"

namespace plot {

struct Mark {
  double x, y;          // pixels
  std::string tooltip;  // what the mark stands for
};

// One circle per spot (to a half pixel), drawn in the order given so that
// later marks lie on top; the tooltip of a shared spot names a few of its
// points and counts the rest.
void draw_circles(Svg& svg, const std::vector<Mark>& marks, double radius,
                  std::string_view cls);

// Small squares without tooltips, one per pixel-sized spot: the plain points
// of a QQ curve. Points are taken one at a time and a point on a spot
// already marked is dropped at once, so a curve of a million points costs
// no more than the pixels it covers.
class SquareMarks {
 public:
  explicit SquareMarks(double size) : size_(size) {}
  void add(double x, double y);  // pixels
  void draw(Svg& svg, std::string_view cls) const;

 private:
  double size_;
  std::unordered_set<std::uint64_t> seen_;
  std::string data_;
};

// Points binned into square cells of `cell` pixels over the frame as they
// come, so that a crowd costs no more than its cells; each cell is shaded by
// one of five levels (classes `cls`-1 to `cls`-5) on a logarithmic scale of
// its count.
class Density {
 public:
  Density(const Frame& frame, double cell);
  void add(double x, double y);  // pixels
  void draw(Svg& svg, std::string_view cls) const;

 private:
  Frame frame_;
  double cell_;
  std::int64_t columns_, rows_;
  std::unordered_map<std::int64_t, std::size_t> counts_;
};

}  // namespace plot
