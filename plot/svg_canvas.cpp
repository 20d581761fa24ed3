/*
 * Builds an SVG document as plain text: each Svg method appends one finished element with its
 * class, coordinates rounded by px, and any text or tooltip passed through xml_text. draw_axes
 * combines these calls. It first clears the labels of ticks that would crowd a neighbour, then
 * draws every grid line and the labels that remain, the frame, and the two axis titles. The y
 * title is placed just left of the widest y label that was kept.
 */
#include "plot/svg_canvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "plot/text_width.h"
#include "plot/xml_text.h"

namespace plot {

// Rounds to a hundredth before writing the shortest form, so 12.3456 gives "12.35" and 100.0 gives
// "100"; 32 characters hold any double in shortest form.
std::string px(double value) {
  char buffer[32];
  const auto end =
      std::to_chars(buffer, buffer + sizeof buffer, std::round(value * 100) / 100).ptr;
  return std::string(buffer, end);
}

// NaN and infinities get fixed words rather than the "nan" and "inf" that to_chars writes. Other
// values keep full shortest round-trip precision, so 0.1 stays "0.1".
std::string value_text(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

void Svg::line(double x1, double y1, double x2, double y2, std::string_view cls) {
  document += "<line class=\"" + std::string(cls) + "\" x1=\"" + px(x1) + "\" y1=\"" +
              px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) + "\"/>\n";
}

void Svg::rect(double x, double y, double width, double height, std::string_view cls) {
  document += "<rect class=\"" + std::string(cls) + "\" x=\"" + px(x) + "\" y=\"" +
              px(y) + "\" width=\"" + px(width) + "\" height=\"" + px(height) + "\"/>\n";
}

// The tooltip goes in a title child, which browsers show on hover.
void Svg::circle(double x, double y, double r, std::string_view cls,
                 std::string_view tooltip) {
  document += "<circle class=\"" + std::string(cls) + "\" cx=\"" + px(x) + "\" cy=\"" +
              px(y) + "\" r=\"" + px(r) + "\"><title>" + xml_text(tooltip) +
              "</title></circle>\n";
}

void Svg::text(double x, double y, std::string_view cls, std::string_view content,
               std::string_view anchor) {
  document += "<text class=\"" + std::string(cls) + "\" x=\"" + px(x) + "\" y=\"" +
              px(y) + "\" text-anchor=\"" + std::string(anchor) + "\">" +
              xml_text(content) + "</text>\n";
}

// Rotated -90 degrees about its own anchor, so the text reads bottom to top and is centred on (x,
// y).
void Svg::vertical_text(double x, double y, std::string_view cls,
                        std::string_view content) {
  document += "<text class=\"" + std::string(cls) + "\" x=\"" + px(x) + "\" y=\"" +
              px(y) + "\" text-anchor=\"middle\" transform=\"rotate(-90 " + px(x) + " " +
              px(y) + ")\">" + xml_text(content) + "</text>\n";
}

// Empty data writes nothing, so a set of marks with no points adds no element.
void Svg::path(std::string_view cls, std::string_view data, std::string_view tooltip) {
  if (data.empty()) return;
  document += "<path class=\"" + std::string(cls) + "\" d=\"" + std::string(data) + "\">";
  if (!tooltip.empty()) document += "<title>" + xml_text(tooltip) + "</title>";
  document += "</path>\n";
}

std::vector<Tick> linear_ticks(const Scale& scale) {
  std::vector<Tick> result;
  for (const double value : ticks(scale))
    result.push_back({value, tick_label(value, scale.step)});
  return result;
}

namespace {

// Keeps every label that stands at least `gap` pixels clear of the last one
// kept; `extent` is a label's size along the axis.
template <typename Position, typename Extent>
void thin_labels(std::vector<Tick>& ticks, Position position, Extent extent, double gap) {
  // Works in one greedy pass in the order the ticks are given. The first labelled tick is always
  // kept. Example: a kept label ends at 100 and gap is 8; the next label, centred at 110 with
  // half-width 10, starts at 100 < 108, so its label is cleared but its tick stays.
  bool any = false;
  double last_end = 0;
  for (auto& tick : ticks) {
    if (tick.label.empty()) continue;
    const double at = position(tick.value), half = extent(tick.label) / 2;
    if (any && at - half < last_end + gap) {
      tick.label.clear();
      continue;
    }
    any = true;
    last_end = at + half;
  }
}

}  // namespace

void draw_axes(Svg& svg, const Frame& frame, std::vector<Tick> x_ticks,
               std::vector<Tick> y_ticks, std::string_view x_title,
               std::string_view y_title) {
  // Both tick lists are copies, so thinning never touches the caller's ticks. X labels are
  // measured by text width, y labels by a line height of 1.3 font sizes.
  thin_labels(
      x_ticks, [&](double v) { return frame.to_x(v); },
      [](const std::string& l) { return text_width(l, kTickFont); }, 8);
  // Going up the y axis means going down in pixels: thin by height from the bottom.
  thin_labels(
      y_ticks, [&](double v) { return frame.bottom() - frame.to_y(v) + frame.top; },
      [](const std::string&) { return kTickFont * 1.3; }, 4);
  double widest = 0;
  for (const auto& tick : x_ticks) {
    const double x = frame.to_x(tick.value);
    // Every tick gets a grid line, whether or not its label survived thinning.
    svg.line(x, frame.top, x, frame.bottom(), "grid");
    // Low enough to clear the lowest y label at the corner.
    if (!tick.label.empty())
      svg.text(x, frame.bottom() + 19, "tick-label", tick.label, "middle");
  }
  for (const auto& tick : y_ticks) {
    const double y = frame.to_y(tick.value);
    svg.line(frame.left, y, frame.right(), y, "grid");
    if (tick.label.empty()) continue;
    svg.text(frame.left - 6, y + 4, "tick-label", tick.label, "end");
    widest = std::max(widest, text_width(tick.label, kTickFont));
  }
  // The frame is drawn after the grid so that its stroke lies over the grid lines' ends.
  svg.rect(frame.left, frame.top, frame.width, frame.height, "frame");
  svg.text(frame.left + frame.width / 2, frame.bottom() + 40, "axis-title",
           fit_text(x_title, kTextFont, frame.width), "middle");
  // Y labels end 6 px left of the frame, so their left edge is at left - 6 - widest. Then come an
  // 8 px gap and half a font height, since the rotated title is centred on x. Example: left 100,
  // widest 30 gives 100 - 6 - 30 - 8 - 6 = 50. The clamp keeps the title on the canvas.
  const double title_x = std::max(kTextFont, frame.left - 6 - widest - 8 - kTextFont / 2);
  svg.vertical_text(title_x, frame.top + frame.height / 2, "axis-title",
                    fit_text(y_title, kTextFont, frame.height));
}

}  // namespace plot
