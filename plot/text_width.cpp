#include "plot/text_width.h"

#include <array>

namespace plot {
namespace {

// Advances of DejaVu Sans in thousandths of an em for the printable ASCII
// characters, from the blank (32) to the tilde (126).
constexpr std::array<short, 95> kAdvance = {
    318,  401, 460, 838, 636, 950, 780, 275,
    390,  390, 500, 838, 318, 361, 318, 337,  // ' ' .. '/'
    636,  636, 636, 636, 636, 636, 636, 636,
    636,  636, 337, 337, 838, 838, 838, 531,  // '0' .. '?'
    1000, 684, 686, 698, 770, 632, 575, 775,
    752,  295, 295, 656, 557, 863, 748, 787,  // '@' .. 'O'
    603,  787, 695, 635, 611, 732, 684, 989,
    685,  611, 685, 390, 337, 390, 838, 500,  // 'P' .. '_'
    500,  613, 635, 550, 635, 615, 352, 635,
    634,  278, 278, 579, 278, 974, 634, 612,  // '`' .. 'o'
    635,  635, 411, 521, 392, 634, 592, 818,
    592,  592, 525, 636, 337, 636, 838,  // 'p' .. '~'
};

// A margin for hinting and for faces a little wider than the table.
constexpr double kSafety = 1.06;
constexpr double kBoldFactor = 1.12;

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

double em_of(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte >= 32 && byte < 127) return kAdvance[byte - 32] / 1000.0;
  // The first byte of a character beyond ASCII: a full em, and more for the
  // four-byte ones (emoji and the like come from wider fallback faces).
  return byte >= 0xF0 ? 1.35 : 1.0;
}

}  // namespace

double text_width(std::string_view text, double font_size, bool bold) {
  double ems = 0;
  for (const char c : text) {
    if (!is_continuation(c)) ems += em_of(c);
  }
  return ems * font_size * kSafety * (bold ? kBoldFactor : 1.0);
}

std::string fit_text(std::string_view text, double font_size, double max_width,
                     bool bold) {
  if (text_width(text, font_size, bold) <= max_width) return std::string(text);
  constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
  const double room = max_width - text_width(kEllipsis, font_size, bold);
  std::size_t end = 0;
  double used = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_continuation(text[i])) continue;
    used += em_of(text[i]) * font_size * kSafety * (bold ? kBoldFactor : 1.0);
    if (used > room) break;
    // Take the whole character, its continuation bytes included.
    end = i + 1;
    while (end < text.size() && is_continuation(text[end])) ++end;
  }
  return std::string(text.substr(0, end)) + std::string(kEllipsis);
}

}  // namespace plot
