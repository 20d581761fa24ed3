#pragma once
// How wide a text will be drawn, worked out without a renderer, so that the
// plot can keep its texts apart and inside the picture. The widths are those
// of DejaVu Sans, the first face the picture asks for and a wide one: a
// narrower face only leaves more room.

#include <string>
#include <string_view>

namespace plot {

// Advance width in pixels of UTF-8 `text` at `font_size` pixels. A character
// outside ASCII counts a full em or more.
double text_width(std::string_view text, double font_size, bool bold = false);

// `text` cut at a character boundary and ended with an ellipsis so that it
// is at most `max_width` pixels wide; unchanged if it already fits.
std::string fit_text(std::string_view text, double font_size, double max_width,
                     bool bold = false);

}  // namespace plot
