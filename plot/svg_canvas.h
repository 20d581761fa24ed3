#pragma once
// The drawing vocabulary of the plot: an SVG document built as text, the
// frame of a panel with its data scales, and axes with ticks whose labels
// never run into each other.

#include <string>
#include <string_view>
#include <vector>

#include "plot/nice_scale.h"

namespace plot {

// Font sizes in pixels, shared by the style sheet and the text layout.
inline constexpr double kTitleFont = 20;
inline constexpr double kHeadingFont = 14;
inline constexpr double kTextFont = 12;
inline constexpr double kTickFont = 11;
inline constexpr double kLabelFont = 10;

// Coordinates to a hundredth of a pixel, shortest form.
std::string px(double value);

// A value read from the report, in the report's own words for the special ones.
std::string value_text(double value);

class Svg {
 public:
  std::string document;

  void line(double x1, double y1, double x2, double y2, std::string_view cls);
  void rect(double x, double y, double width, double height, std::string_view cls);
  void circle(double x, double y, double r, std::string_view cls,
              std::string_view tooltip);
  void text(double x, double y, std::string_view cls, std::string_view content,
            std::string_view anchor = "start");
  void vertical_text(double x, double y, std::string_view cls, std::string_view content);
  // A path of many marks at once, with an optional tooltip for all of them.
  void path(std::string_view cls, std::string_view data, std::string_view tooltip = {});
};

struct Tick {
  double value;
  std::string label;  // empty: a grid line without a label
};

// A plotting area and the data scales it shows.
struct Frame {
  double left, top, width, height;
  Scale x, y;

  double to_x(double value) const {
    return left + (value - x.lo) / (x.hi - x.lo) * width;
  }
  double to_y(double value) const {
    return top + height - (value - y.lo) / (y.hi - y.lo) * height;
  }
  double bottom() const { return top + height; }
  double right() const { return left + width; }
};

// The ticks of a linear scale, labelled.
std::vector<Tick> linear_ticks(const Scale& scale);

// Grid, tick labels, frame and axis titles. Labels that would crowd their
// neighbours are dropped (their grid lines stay); the y title keeps clear of
// the widest y label.
void draw_axes(Svg& svg, const Frame& frame, std::vector<Tick> x_ticks,
               std::vector<Tick> y_ticks, std::string_view x_title,
               std::string_view y_title);

}  // namespace plot
