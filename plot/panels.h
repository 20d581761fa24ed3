#pragma once
// The two data panels of the picture and what they share: each pair of the
// report with its name and whether it is flagged, and the flagged pairs from
// the most extreme down.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "plot/svg_canvas.h"
#include "plot/svg_plot.h"

namespace plot {

// A pair as the panels place it. Only the pairs the picture names (the most
// extreme flagged ones, and every pair of a picture that draws each) keep a
// name; the others are numbers, so that a report of millions of pairs is
// drawn in little memory.
struct PlotPair {
  double tr_1 = 0, tr_2 = 0, d2 = 0;
  bool flagged = false;
  std::int32_t named = -1;  // its name in PanelInput::names, if it has one
};

struct PanelInput {
  const Report* report;
  std::vector<PlotPair> pairs;     // every pair, in the report's order
  std::vector<std::string> names;  // "fam 3: 7, 8", or the original ids from a key
  // The flagged pairs with the largest D2, largest first: up to
  // kFlaggedMarkLimit of them, and as many among those the scatter places.
  std::vector<std::size_t> flagged_by_d2;
  std::vector<std::size_t> scatter_flagged_by_d2;
  std::size_t flagged = 0;  // every flagged pair

  const std::string& name(const PlotPair& pair) const;
};

// Pairs are drawn one mark each up to this many; beyond it the unflagged
// bulk is shaded by density.
inline constexpr std::size_t kEveryPointLimit = 2000;
// Flagged pairs that get a mark and a tooltip of their own, the most extreme first.
inline constexpr std::size_t kFlaggedMarkLimit = 1500;
// Flagged pairs labelled in the scatter, the most extreme first.
inline constexpr std::size_t kLabelLimit = 20;

// Traits that the scatter can place.
bool in_scatter(const PairRow& pair);
bool in_scatter(const PlotPair& pair);

// The scatter of tr_2 against tr_1 in `frame`. Returns the pairs it labelled.
std::vector<std::size_t> draw_scatter(Svg& svg, const PanelInput& input, Frame frame);

// The QQ plot of D2/E(D2) against chi-square(1) quantiles in `frame`, with
// its reading notes in the column from `notes_left` to `notes_right`;
// `every_point` tells the notes whether the scatter drew each pair.
void draw_qq(Svg& svg, const PanelInput& input, Frame frame, double notes_left,
             double notes_right, bool every_point);

}  // namespace plot
