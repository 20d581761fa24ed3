#pragma once
// The two data panels of the picture and what they share: each pair of the
// report with its name and whether it is flagged, and the flagged pairs from
// the most extreme down.

#include <cstddef>
#include <string>
#include <vector>

#include "plot/svg_canvas.h"
#include "plot/svg_plot.h"

namespace plot {

struct PlotPair {
  const PairRow* row;
  std::string name;  // "fam 3: 7, 8", or the original ids from a key
  bool flagged;
};

struct PanelInput {
  const Report* report;
  std::vector<PlotPair> pairs;
  std::vector<std::size_t> flagged_by_d2;  // flagged pairs, largest D2 first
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

// The scatter of tr_2 against tr_1 in `frame`. Returns the pairs it labelled.
std::vector<std::size_t> draw_scatter(Svg& svg, const PanelInput& input, Frame frame);

// The QQ plot of D2/E(D2) against chi-square(1) quantiles in `frame`, with
// its reading notes in the column from `notes_left` to `notes_right`;
// `every_point` tells the notes whether the scatter drew each pair.
void draw_qq(Svg& svg, const PanelInput& input, Frame frame, double notes_left,
             double notes_right, bool every_point);

}  // namespace plot
