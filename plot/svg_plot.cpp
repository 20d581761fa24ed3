/*
 * Lays out the whole page on a fixed 1000 by 1060 canvas with an embedded style sheet. It holds a
 * title and subtitle, the scatter at upper left, a side column of statistics, legend and lists to
 * its right, and the QQ panel below. render_svg must run in order: finish the collector into a
 * PanelInput, draw the scatter (which returns the labelled pairs), release the traits, then fill
 * the side column and the QQ panel. count_pairs and describe give a one-line summary of a report
 * without drawing anything.
 */
#include "plot/svg_plot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "plot/pair_collection.h"
#include "plot/panels.h"
#include "plot/svg_canvas.h"
#include "plot/text_width.h"

namespace plot {
namespace {

constexpr double kWidth = 1000;
constexpr double kHeight = 1060;
constexpr double kMargin = 24;
constexpr double kSideLeft = 650;  // the column beside the scatter
constexpr double kSideRight = kWidth - kMargin;
// The QQ panel's title is drawn at 738 (its frame top 750 less 12), so side text stopping at 700
// never reaches it.
constexpr double kSideBottom = 700;  // where the D2 panel's title begins
constexpr double kLineStep = 15;

// The class names match those the panels write. The density levels 1 to 5 come from Density; the
// flagged ones fold those five levels into two shades.
constexpr std::string_view kStyle = R"(
  text { font-family: 'DejaVu Sans', 'Bitstream Vera Sans', Verdana, sans-serif; font-size: 12px; fill: #222; }
  .title { font-size: 20px; font-weight: bold; }
  .panel-title, .heading { font-size: 14px; font-weight: bold; }
  .note { fill: #a33; }
  .frame { fill: none; stroke: #444; }
  .grid { stroke: #e4e4e4; }
  .tick-label { font-size: 11px; }
  .identity { stroke: #777; }
  .band { stroke: #d08000; stroke-dasharray: 6 4; }
  .pair, .legend-pair { fill: #3465a4; fill-opacity: 0.55; }
  .flagged { fill: #cc0000; fill-opacity: 1; stroke: #000; stroke-width: 0.6; }
  .density-1 { fill: #3465a4; fill-opacity: 0.15; }
  .density-2 { fill: #3465a4; fill-opacity: 0.3; }
  .density-3 { fill: #3465a4; fill-opacity: 0.5; }
  .density-4 { fill: #3465a4; fill-opacity: 0.7; }
  .density-5 { fill: #1f3f6e; fill-opacity: 0.9; }
  .flagged-density-1, .flagged-density-2 { fill: #cc0000; fill-opacity: 0.35; }
  .flagged-density-3, .flagged-density-4, .flagged-density-5 { fill: #cc0000; fill-opacity: 0.7; }
  .flag-label { font-size: 10px; fill: #a00000; paint-order: stroke; stroke: #fff; stroke-width: 3px; stroke-linejoin: round; }
  .leader { stroke: #a00000; stroke-width: 0.7; }
  .qq-pair { fill: #3465a4; }
  .qq-flagged { fill: #cc0000; }
  .mark-threshold { stroke: #cc0000; stroke-width: 1.5; stroke-dasharray: 5 3; }
  .marker-label { fill: #a00000; paint-order: stroke; stroke: #fff; stroke-width: 3px; stroke-linejoin: round; }
)";

// Adds "s" for every count but exactly one, so 0 gives "0 pairs".
std::string counted(std::size_t count, std::string_view noun) {
  return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

// With a key entry for the report's fam and id, the original id and fam lead and the report's own
// follow. With no key or no entry, only the report's ids are shown.
std::string outlier_name(const OutlierEntry& outlier, const IdKey* key) {
  if (key) {
    if (const OriginalIds* original = key->find(outlier.fam, outlier.id)) {
      return original->id + " (" + original->fam + "; fam " + outlier.fam + ", id " +
             outlier.id + ")";
    }
  }
  return "fam " + outlier.fam + ", id " + outlier.id;
}

// Writes the column beside the scatter, top to bottom, each line cut to the
// column's width; a line that would pass the column's foot is not written.
class SideColumn {
 public:
  // y_ is the baseline of the next line. heading and line advance it without checking room;
  // callers use has_room.
  SideColumn(Svg& svg, double top) : svg_(svg), y_(top) {}

  double y() const { return y_; }
  // Example: at y_ = 670, two lines need 670 + 30 = 700, which is not past the foot at 700, so
  // there is room.
  bool has_room(std::size_t lines) const {
    return y_ + static_cast<double>(lines) * kLineStep <= kSideBottom;
  }

  void heading(const std::string& text) {
    y_ += 8;
    svg_.text(kSideLeft, y_, "heading", fit_text(text, kHeadingFont, width(), true));
    y_ += 18;
  }
  void line(const std::string& text, std::string_view cls = "side") {
    svg_.text(kSideLeft, y_, cls, fit_text(text, kTextFont, width()));
    y_ += kLineStep;
  }
  // A legend line: a symbol drawn by `symbol` at (x, middle of the line), then the text.
  template <typename Symbol>
  void legend(Symbol symbol, const std::string& text) {
    // The symbol is centred 4 px above the baseline, about the middle of the text. Legend lines
    // step 3 px more than plain lines.
    symbol(kSideLeft, y_ - 4);
    svg_.text(kSideLeft + 16, y_, "legend", fit_text(text, kTextFont, width() - 16));
    y_ += kLineStep + 3;
  }
  void skip(double pixels) { y_ += pixels; }

 private:
  static double width() { return kSideRight - kSideLeft; }
  Svg& svg_;
  double y_;
};

void draw_legend(Svg& svg, SideColumn& column, const PanelInput& input,
                 bool every_point) {
  // This choice matches draw_bulk's, since every_point comes from the same drawable count and the
  // same kEveryPointLimit.
  if (every_point) {
    column.legend(
        [&](double x, double y) { svg.circle(x + 5, y, 3.5, "legend-pair", "sib pair"); },
        "sib pair");
  } else {
    column.legend([&](double x, double y) { svg.rect(x, y - 5, 10, 10, "density-3"); },
                  "sib pairs, shaded by density");
  }
  column.legend(
      [&](double x, double y) {
        // The radius 4.5 is that of flagged marks when there are 100 or fewer of them.
        svg.circle(x + 5, y, 4.5, "legend-pair flagged", "flagged pair");
      },
      "flagged pair (D2 > threshold)");
  // Past kFlaggedMarkLimit some flagged pairs are shaded rather than marked, so only then does the
  // legend need their shade.
  if (input.flagged > kFlaggedMarkLimit) {
    column.legend(
        [&](double x, double y) { svg.rect(x, y - 5, 10, 10, "flagged-density-4"); },
        "flagged pairs past the " + std::to_string(kFlaggedMarkLimit) +
            " largest D2, shaded");
  }
  column.legend([&](double x, double y) { svg.line(x, y, x + 10, y, "identity"); },
                "tr_1 = tr_2");
  column.legend([&](double x, double y) { svg.line(x, y, x + 10, y, "band"); },
                "|tr_1 \xE2\x88\x92 tr_2| = \xE2\x88\x9A"
                "threshold");
}

// Outliers take at most half of what is left of the column.
void list_outliers(SideColumn& column, const Report& report, const IdKey* key) {
  const auto& outliers = report.outliers;
  column.heading("Within-family outliers (" + std::to_string(outliers.size()) + ")");
  if (outliers.empty()) column.line("none");
  // room counts the whole lines left. Example: at y = 400, room is (700 - 400) / 15 = 20, giving
  // 20 / 2 - 2 = 8 lines. With 12 outliers, 7 are named and "... and 5 more" takes the eighth.
  const auto room =
      static_cast<std::size_t>(std::max(0.0, (kSideBottom - column.y()) / kLineStep));
  const std::size_t outlier_lines = std::max<std::size_t>(3, room / 2 - 2);
  const std::size_t shown =
      outliers.size() > outlier_lines ? outlier_lines - 1 : outliers.size();
  for (std::size_t i = 0; i < shown; ++i)
    column.line(outlier_name(outliers[i], key), "outliers");
  if (shown < outliers.size())
    column.line("... and " + std::to_string(outliers.size() - shown) + " more");
}

// The flagged pairs, in the room left: those labelled in the plot counted,
// the others by name, largest D2 first.
void list_flagged(SideColumn& column, const PanelInput& input,
                  const std::vector<std::size_t>& labelled) {
  // flagged_by_d2 may list fewer pairs than input.flagged counts. The labelled pairs, taken from
  // the scatter's own list, may include pairs outside it.
  const auto& flagged = input.flagged_by_d2;
  column.heading("Flagged pairs (" + std::to_string(input.flagged) + ")");
  if (input.flagged == 0) {
    column.line("none");
    return;
  }
  if (!labelled.empty()) {
    column.line(labelled.size() == input.flagged ? "all labelled in the plot"
                                                 : counted(labelled.size(), "pair") +
                                                       " with the largest D2 labelled;");
  }
  std::vector<std::size_t> others;
  for (const std::size_t index : flagged) {
    if (std::find(labelled.begin(), labelled.end(), index) == labelled.end())
      others.push_back(index);
  }
  // The flagged pairs past those kept by name are only counted.
  const auto labelled_elsewhere =
      std::count_if(labelled.begin(), labelled.end(), [&](std::size_t index) {
        return std::find(flagged.begin(), flagged.end(), index) == flagged.end();
      });
  const std::size_t unlisted =
      input.flagged - flagged.size() - static_cast<std::size_t>(labelled_elsewhere);
  if (others.empty()) return;
  if (column.has_room(1))
    column.line(labelled.empty() ? "largest D2 first:" : "the others, largest D2 first:");
  std::size_t listed = 0;
  // Two lines are asked for while others remain after this one, so the closing "... and N more"
  // line always fits. The last name needs only its own line.
  while (listed < others.size() && column.has_room(listed + 1 < others.size() ? 2 : 1)) {
    const std::size_t index = others[listed++];
    column.line(input.name(index) + "  D2 = " + value_text(input.pairs.d2(index)),
                "flagged-list");
  }
  if (listed < others.size()) {
    // Beyond kFlaggedMarkLimit some flagged pairs are only shaded and carry no tooltip, so the
    // hint is left off.
    column.line("... and " + std::to_string(others.size() - listed + unlisted) + " more" +
                (input.flagged <= kFlaggedMarkLimit ? " (names in the tooltips)" : ""));
  }
}

void draw_side_column(Svg& svg, const Report& report, const PanelInput& input,
                      const std::vector<std::size_t>& labelled, const IdKey* key,
                      bool every_point) {
  // Starts at 112, the scatter frame's top, so the column lines up with the scatter.
  SideColumn column(svg, 112);
  const auto& statistics = report.statistics;
  column.heading("Squared differences D2");
  column.line("E(D2) = " + value_text(report.expected_d2) +
              ", SD(D2) = " + value_text(report.sd_d2));
  column.line("threshold E(D2)+4SD(D2) = " + value_text(report.threshold));
  // The N is shown as asterisks when the report gives none.
  column.line(
      "N = " + (statistics.n ? std::to_string(*statistics.n) : std::string("****")) +
      ", SibCorr = " + value_text(statistics.sib_corr));
  column.skip(10);
  draw_legend(svg, column, input, every_point);
  column.skip(6);
  list_outliers(column, report, key);
  list_flagged(column, input, labelled);
}

}  // namespace

PlotCounts count_pairs(const Report& report) {
  PlotCounts counts;
  counts.pairs = report.pairs.size();
  counts.outliers = report.outliers.size();
  for (const auto& pair : report.pairs) {
    if (is_flagged(pair, report.threshold)) ++counts.flagged;
    // A pair missing from the scatter or with a non-finite D2 counts once, even if both hold.
    if (!in_scatter(pair) || !std::isfinite(pair.d2)) ++counts.not_plotted;
  }
  return counts;
}

std::string describe(const PlotCounts& counts) {
  std::string text = counted(counts.pairs, "pair") + ", " +
                     std::to_string(counts.flagged) + " flagged, " +
                     counted(counts.outliers, "outlier");
  if (counts.not_plotted > 0) {
    text += ", " + std::to_string(counts.not_plotted) +
            " not plotted (NaN, Inf or unreadable values)";
  }
  return text;
}

// Collects every row with the report's threshold, then draws from the collector.
std::string render_svg(const Report& report, const PlotOptions& options) {
  PairCollector pairs;
  for (const PairRow& row : report.pairs) pairs.add(row, report.threshold);
  return render_svg(report, pairs, options);
}

std::string render_svg(const Report& report, PairCollector& pairs,
                       const PlotOptions& options) {
  Svg svg;
  // Width, height and viewBox agree, so one user unit is one pixel. The white rectangle gives the
  // page a background.
  svg.document =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      px(kWidth) + "\" height=\"" + px(kHeight) + "\" viewBox=\"0 0 " + px(kWidth) + " " +
      px(kHeight) + "\">\n<style>" + std::string(kStyle) + "</style>\n";
  svg.document += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";

  // The option overrides the report's trait name; when both are empty the summary says "trait".
  const std::string& trait =
      options.trait.empty() ? report.statistics.trait_name : options.trait;
  const auto counts = pairs.counts(report);
  const std::string summary = (trait.empty() ? std::string("trait") : trait) + ": " +
                              counted(counts.pairs, "pair") + ", " +
                              std::to_string(counts.flagged) + " flagged, " +
                              counted(counts.outliers, "outlier");
  const std::string missing = report.missing_value == "no"
                                  ? "no missing-value code"
                                  : "missing-value code " + report.missing_value;
  std::string subtitle = "pedscreen report on " +
                         (options.input.empty() ? report.input_file : options.input) +
                         ", " + missing;
  const double text_width_limit = kWidth - 2 * kMargin;
  // A custom title takes the summary's place, so the summary moves to the front of the subtitle.
  if (!options.title.empty()) subtitle = summary + "; " + subtitle;
  svg.text(kMargin, 34, "title",
           fit_text(options.title.empty() ? summary : options.title, kTitleFont,
                    text_width_limit, true));
  svg.text(kMargin, 56, "subtitle", fit_text(subtitle, kTextFont, text_width_limit));
  if (counts.not_plotted > 0) {
    svg.text(kMargin, 76, "note",
             counted(counts.not_plotted, "pair") +
                 " left out of a panel: NaN, Inf or unreadable values");
  }

  PanelInput input = pairs.finish(report, options.key);
  const auto drawable =
      std::count_if(input.pairs.begin(), input.pairs.end(),
                    [](const PlotPair pair) { return in_scatter(pair); });
  // Computed here from the same count and limit draw_bulk uses, so the side column's legend and
  // the QQ notes agree with the scatter.
  const bool every_point = static_cast<std::size_t>(drawable) <= kEveryPointLimit;
  // A 500 by 500 square at (100, 112). The returned labelled pairs are what list_flagged leaves
  // out of its names.
  const auto labelled = draw_scatter(svg, input, {100, 112, 500, 500, {}, {}});
  // Only the scatter places pairs by their traits; the QQ plot sorts in their room.
  input.pairs.release_traits();
  draw_side_column(svg, report, input, labelled, options.key, every_point);
  // The QQ frame is 520 by 240 at y 750, with its notes between x 680 and the side column's right
  // edge.
  draw_qq(svg, input, {100, 750, 520, 240, {}, {}}, 680, kSideRight, every_point);
  svg.document += "</svg>\n";
  return std::move(svg.document);
}

}  // namespace plot
