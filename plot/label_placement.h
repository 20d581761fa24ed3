#pragma once
// Placing the labels of the most extreme points of a panel so that no label
// covers another or leaves the panel. Each label tries a fixed list of spots
// around its point, nearest first, so the work is bounded by the number of
// labels squared times that list, whatever the data.

#include <cstddef>
#include <vector>

namespace plot {

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;

  bool overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom &&
           other.top < bottom;
  }
  bool inside(const Box& area) const {
    return left >= area.left && right <= area.right && top >= area.top &&
           bottom <= area.bottom;
  }
};

struct LabelRequest {
  double x = 0, y = 0;           // the point the label names
  double width = 0, height = 0;  // of the label's text box
  // The side of the point the label would rather stand on (pixels, any
  // length); the other sides follow, the nearest to it first.
  double toward_x = 1, toward_y = -1;
};

struct LabelSpot {
  bool placed = false;
  Box box;              // where the text goes
  bool leader = false;  // far enough from its point to need a leader line
};

// Spots for the labels in the order given (the most important first). A
// label that finds no free spot inside `area` stays unplaced. `keep_clear`
// are boxes no label may cover (other texts in the panel).
std::vector<LabelSpot> place_labels(const std::vector<LabelRequest>& requests,
                                    const Box& area,
                                    const std::vector<Box>& keep_clear = {});

}  // namespace plot
