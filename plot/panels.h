#pragma once
// The two data panels of the picture and what they share: each pair of the
// report and whether it is flagged, the names of the pairs the picture
// names, and the flagged pairs from the most extreme down.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "plot/pair_store.h"
#include "plot/svg_canvas.h"
#include "plot/svg_plot.h"

namespace plot {

// What the panels draw. Every pair is kept as numbers only (see PairStore);
// only the pairs the picture names (the most extreme flagged ones, and every
// pair of a picture that draws each) keep a name. The panels keep no point
// of the bulk: the scatter bins its pairs into cells and the QQ plot drops
// a square on a pixel already marked as each is placed, and the QQ plot's
// ranking, four bytes a pair, takes the room of the traits the scatter no
// longer needs. A report of millions of pairs is drawn in little memory.
struct PanelInput {
  const Report* report;
  PairStore pairs;  // every pair, in the report's order
  // The named pairs by index: "fam 3: 7, 8", or the original ids from a key.
  std::vector<std::pair<std::size_t, std::string>> names;
  // The flagged pairs with the largest D2, largest first: up to
  // kFlaggedMarkLimit of them, and as many among those the scatter places.
  std::vector<std::size_t> flagged_by_d2;
  std::vector<std::size_t> scatter_flagged_by_d2;
  std::size_t flagged = 0;  // every flagged pair

  // The name of pair `index`, or null when the picture does not name it.
  const std::string* name_of(std::size_t index) const;
  // The same, empty for a pair without a name.
  const std::string& name(std::size_t index) const;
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
