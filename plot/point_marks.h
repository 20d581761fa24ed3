#pragma once
// Marks for many points at once, kept small in the file: points that fall on
// one spot share one mark and one tooltip, and a crowd too large for single
// marks becomes a density of shaded cells.

#include <string>
#include <vector>

#include "plot/svg_canvas.h"

namespace plot {

// A point without a name: the bulk of a large picture.
struct Spot {
  double x, y;  // pixels
};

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
// of a QQ curve.
void draw_squares(Svg& svg, const std::vector<Spot>& spots, double size,
                  std::string_view cls);

// The points binned into square cells of `cell` pixels over the frame; each
// cell is shaded by one of five levels (classes `cls`-1 to `cls`-5) on a
// logarithmic scale of its count.
void draw_density(Svg& svg, const std::vector<Spot>& points, const Frame& frame,
                  double cell, std::string_view cls);

}  // namespace plot
