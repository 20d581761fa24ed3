// The helpers that keep the picture readable: chi-square quantiles for the
// QQ plot, text widths, and the placement of labels.
#include <gtest/gtest.h>

#include <cmath>

#include "plot/chi_square.h"
#include "plot/label_placement.h"
#include "plot/text_width.h"

namespace plot {
namespace {

TEST(ChiSquare, UpperQuantilesOfOneDegreeOfFreedom) {
  const struct {
    double upper, quantile;
  } cases[] = {{0.5, 0.4549364231}, {0.05, 3.841458821},  {0.01, 6.634896601},
               {1e-6, 23.92812698}, {1e-10, 41.82145620}, {0.999, 1.5707963e-6}};
  for (const auto& c : cases) {
    EXPECT_NEAR(chi_square1_upper_quantile(c.upper), c.quantile, c.quantile * 2e-6)
        << c.upper;
  }
}

TEST(TextWidth, FittedTextsStayWithinTheirRoom) {
  EXPECT_GT(text_width("WWW", 12), text_width("iii", 12));
  EXPECT_GT(text_width("abc", 12, true), text_width("abc", 12));
  for (const char* text : {"short", "a rather long title that will not fit",
                           "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}) {
    const std::string fitted = fit_text(text, 12, 60);
    EXPECT_LE(text_width(fitted, 12), 60) << text;
    if (fitted != text) {
      EXPECT_TRUE(fitted.ends_with("\xE2\x80\xA6")) << fitted;
      // Cut on a character boundary: the byte before the ellipsis ends a character.
      const auto before = static_cast<unsigned char>(fitted[fitted.size() - 4]);
      EXPECT_TRUE(before < 0x80 || (before & 0xC0) == 0x80) << fitted;
    }
  }
  EXPECT_EQ(fit_text("short", 12, 60), "short");
}

TEST(LabelPlacement, LabelsStayInsideAndApartWhereverTheirPointsLie) {
  const Box area{0, 0, 300, 200};
  const struct {
    const char* what;
    std::vector<LabelRequest> requests;
  } cases[] = {
      {"all on one point", std::vector<LabelRequest>(200, {150, 100, 60, 12})},
      {"in a corner", std::vector<LabelRequest>(20, {1, 1, 60, 12})},
      {"not finite", {{NAN, 5, 60, 12}, {INFINITY, 5, 60, 12}, {50, 50, 60, 12}}},
      {"wider than the area", {{150, 100, 400, 12}}},
  };
  for (const auto& c : cases) {
    const auto spots = place_labels(c.requests, area);
    ASSERT_EQ(spots.size(), c.requests.size()) << c.what;
    std::size_t placed = 0;
    for (std::size_t i = 0; i < spots.size(); ++i) {
      if (!spots[i].placed) continue;
      ++placed;
      EXPECT_TRUE(spots[i].box.inside(area)) << c.what;
      for (std::size_t j = i + 1; j < spots.size(); ++j) {
        EXPECT_FALSE(spots[j].placed && spots[i].box.overlaps(spots[j].box))
            << c.what << " " << i << " " << j;
      }
    }
    const bool can_place = c.requests.front().width < area.right;
    EXPECT_EQ(placed > 0, can_place) << c.what;
  }
  // A label stands on the side asked for when that side is free.
  const auto below_left = place_labels({{150, 100, 60, 12, -1, 1}}, area);
  ASSERT_TRUE(below_left[0].placed);
  EXPECT_LE(below_left[0].box.right, 150);
  EXPECT_GE(below_left[0].box.top, 100);
  // A label keeps off what it must not cover.
  const auto spots = place_labels({{150, 100, 60, 12}}, area, {{150, 0, 300, 200}});
  ASSERT_TRUE(spots[0].placed);
  EXPECT_LE(spots[0].box.right, 150);
}

}  // namespace
}  // namespace plot
