/*
 * Tests render_svg and its helpers count_pairs, describe, is_flagged and value_text on reports
 * parsed from fixtures, from extreme reports and from real pedigrees. A small hand-written XML
 * checker, itself tested first, confirms that every picture is well formed. Counts of class
 * attributes and text elements then show which pairs get marks, labels, bands and legend entries.
 * named_numbers pulls pair names and their numbers out of tooltips and the flagged list, so each
 * shown number can be compared with the report's own value. Large generated reports test the
 * switch from one mark per pair to density shading past 2000 pairs and the cap of 1500 flagged
 * marks.
 */
#include "plot/svg_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "plot/extreme_reports.h"
#include "plot/report_fixture.h"
#include "plot/svg_canvas.h"

namespace plot {
namespace {

// Characters this checker allows in tag and attribute names, a narrower set than XML permits.
bool is_name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' ||
         c == '-' || c == '.';
}

// Where `text` (character data or an attribute value) breaks XML: a raw '<'
// or an '&' that starts no entity reference. Empty when it is sound.
std::string text_problem(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') return "raw '<' in text";
    if (text[i] != '&') continue;
    // The entity runs to the next ';', however far away it is, so a stray '&' is judged by that
    // whole stretch.
    const auto end = text.find(';', i);
    if (end == std::string_view::npos) return "'&' without ';'";
    const auto entity = text.substr(i + 1, end - i - 1);
    static const std::set<std::string_view> named = {"amp", "lt", "gt", "quot", "apos"};
    // Any '#' followed by at least one character counts as a numeric reference, and its digits are
    // not checked.
    const bool numeric = entity.size() > 1 && entity[0] == '#';
    if (!named.contains(entity) && !numeric)
      return "unknown entity &" + std::string(entity) + ";";
  }
  return {};
}

// A small well-formedness check of what render_svg writes: an optional XML
// declaration, then exactly one root element; tags balance; attributes are
// quoted and unique; text and attribute values are properly escaped.
std::string xml_problem(std::string_view doc) {
  std::size_t i = 0;
  if (doc.starts_with("<?xml")) i = doc.find("?>") + 2;
  std::vector<std::string> open;
  int roots = 0;
  while (i < doc.size()) {
    if (doc[i] != '<') {
      // Text runs to the next '<' or to the end: find gives npos when no '<' is left, and min
      // clamps it to the size.
      const auto end = std::min(doc.find('<', i), doc.size());
      const auto text = doc.substr(i, end - i);
      // Only blanks and newlines may stand outside the root element.
      if (open.empty() && text.find_first_not_of(" \n") != std::string_view::npos)
        return "text outside the root";
      if (auto problem = text_problem(text); !problem.empty()) return problem;
      i = end;
      continue;
    }
    const bool closing = doc.substr(i).starts_with("</");
    i += closing ? 2 : 1;
    const auto name_end =
        i +
        (std::find_if_not(doc.begin() + i, doc.end(), is_name_char) - (doc.begin() + i));
    const std::string name(doc.substr(i, name_end - i));
    if (name.empty()) return "tag without a name";
    i = name_end;
    if (closing) {
      // End tags must match the innermost open element, which keeps the tags balanced as a stack.
      if (open.empty() || open.back() != name) return "unbalanced </" + name + ">";
      if (i >= doc.size() || doc[i] != '>') return "bad end tag " + name;
      open.pop_back();
      ++i;
      continue;
    }
    // A start tag met with nothing open begins a root, so self-closing roots count too, as
    // "<svg/><svg/>" shows.
    if (open.empty() && ++roots > 1) return "second root <" + name + ">";
    std::set<std::string> attributes;
    for (;;) {
      while (i < doc.size() && doc[i] == ' ') ++i;
      if (i >= doc.size()) return "unterminated tag " + name;
      // A self-closing tag opens nothing, so it is never pushed.
      if (doc.substr(i).starts_with("/>")) {
        i += 2;
        break;
      }
      if (doc[i] == '>') {
        open.push_back(name);
        ++i;
        break;
      }
      // The attribute name runs to the next '='. That whole stretch must be name characters, so "a
      // =" with a blank is refused.
      const auto eq = doc.find('=', i);
      if (eq == std::string_view::npos || eq + 1 >= doc.size())
        return "bad attribute in " + name;
      const std::string attribute(doc.substr(i, eq - i));
      if (attribute.empty() ||
          !std::all_of(attribute.begin(), attribute.end(), is_name_char)) {
        return "bad attribute name in " + name;
      }
      if (!attributes.insert(attribute).second) return "repeated attribute " + attribute;
      const char quote = doc[eq + 1];
      if (quote != '"' && quote != '\'') return "unquoted attribute " + attribute;
      // The value ends at the next quote of the same kind, so it may hold the other quote
      // character.
      const auto value_end = doc.find(quote, eq + 2);
      if (value_end == std::string_view::npos)
        return "unterminated attribute " + attribute;
      if (auto problem = text_problem(doc.substr(eq + 2, value_end - eq - 2));
          !problem.empty())
        return problem;
      i = value_end + 1;
    }
  }
  if (!open.empty()) return "unclosed <" + open.back() + ">";
  if (roots != 1) return "no root element";
  return {};
}

std::size_t count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  // The search restarts one past each match, so overlapping occurrences are counted too.
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

std::size_t marks(const std::string& svg) {
  // Both pair-mark classes together give one circle per drawn spot, flagged or not.
  return count(svg, "<circle class=\"pair\"") +
         count(svg, "<circle class=\"pair flagged\"");
}

Report read(const plot_test::Fixture& fixture) {
  auto result = plot_test::parse(plot_test::report_text(fixture));
  // A failed parse is reported through EXPECT, and the test goes on with whatever report parse
  // returned.
  EXPECT_TRUE(result.ok) << result.error;
  return result.report;
}

TEST(XmlChecker, CatchesTheFaultsItIsThereFor) {
  EXPECT_EQ(
      xml_problem(
          "<?xml version=\"1.0\"?>\n<svg a=\"1\"><g/><text>a &amp; b</text></svg>\n"),
      "");
  // Each bad document breaks one rule: an unclosed element, two roots, a raw '<', a bare '&', an
  // unquoted value, a '<' in a value, a repeated attribute, an unterminated root, and text before
  // the root.
  for (const char* bad :
       {"<svg><g></svg>", "<svg/><svg/>", "<svg>a < b</svg>", "<svg>a & b</svg>",
        "<svg a=1/>", "<svg a=\"<\"/>", "<svg a=\"1\" a=\"2\"/>", "<svg>", "x<svg/>"}) {
    EXPECT_NE(xml_problem(bad), "") << bad;
  }
}

TEST(SvgPlot, DrawsEveryPairAndLabelsTheFlaggedOnes) {
  auto fixture = plot_test::fixture_with_outliers();
  // The trait name holds all five characters XML must escape, so the summary line below checks
  // every escape.
  fixture.trait_name = "<BMI>&'\"";
  const Report report = read(fixture);
  const std::string svg = render_svg(report);

  EXPECT_EQ(xml_problem(svg), "");
  EXPECT_EQ(marks(svg), report.pairs.size());
  EXPECT_EQ(count(svg, "<circle class=\"pair flagged\""), 2u);
  EXPECT_EQ(count(svg, "class=\"flag-label\""), 2u);
  // Flagged pairs are labelled "fam F: id_1, id_2" and outliers "fam F, id I".
  EXPECT_NE(svg.find(">fam 3: 7, 8</text>"), std::string::npos);
  EXPECT_NE(svg.find(">fam 12: 4, 5</text>"), std::string::npos);
  EXPECT_NE(svg.find(">fam 3, id 7</text>"), std::string::npos);
  EXPECT_NE(svg.find(">fam 12, id 4</text>"), std::string::npos);
  EXPECT_NE(
      svg.find(">&lt;BMI&gt;&amp;&apos;&quot;: 4 pairs, 2 flagged, 2 outliers</text>"),
      std::string::npos);
  EXPECT_EQ(count(svg, "<line class=\"band\""), 3u);  // two band lines and the legend's
  EXPECT_EQ(count(svg, "<line class=\"mark-threshold\""),
            2u);  // the QQ plot's and the legend's
  EXPECT_EQ(count(svg, "<circle class=\"qq-flagged\""), 2u + 1);  // and the legend's
}

// With no pairs, each panel shows a notice instead of marks, while the legend still draws its band
// and threshold line.
TEST(SvgPlot, ReportWithoutPairsGivesEmptyPanels) {
  const Report report = read(plot_test::fixture_without_pairs());
  const std::string svg = render_svg(report);
  EXPECT_EQ(xml_problem(svg), "");
  EXPECT_EQ(marks(svg), 0u);
  EXPECT_NE(svg.find(": 0 pairs, 0 flagged, 0 outliers</text>"), std::string::npos);
  EXPECT_EQ(count(svg, ">no pairs to plot<"), 1u);
  // The QQ plot is replaced by this notice whenever E(D2) is not a positive number.
  EXPECT_EQ(count(svg, ">no QQ plot: E(D2) is not a positive number<"), 1u);
  EXPECT_EQ(count(svg, "<line class=\"band\""), 1u);            // the legend's only
  EXPECT_EQ(count(svg, "<line class=\"mark-threshold\""), 1u);  // the legend's only
  EXPECT_EQ(describe(count_pairs(report)), "0 pairs, 0 flagged, 0 outliers");
}

TEST(SvgPlot, PairsWithoutFiniteValuesAreLeftOutAndCounted) {
  plot_test::Fixture fixture = plot_test::fixture_with_outliers();
  fixture.outliers = {{"5", "1"}};
  // The NaN row and the +Inf row cannot be drawn, which gives 2 not plotted. The +Inf row still
  // counts as flagged, yet gets no label. The stars row has finite values, so it is drawn.
  fixture.pairs = {
      {"4", "1", "2", "3", "4", "0.2428E+02", "0.2775E+02", "0.1201E+02"},
      {"5", "1", "2", "1", "2", "NaN", "0.2775E+02", "NaN"},
      {"6", "1", "2", "1", "2", "+Inf", "0.2000E+02",
       "+Inf"},  // flagged, yet not drawable
      {"********", "1", "2", "1", "2", "0.1000E+01", "0.2000E+01", "0.1000E+01"},
  };
  const Report report = read(fixture);
  const std::string svg = render_svg(report);
  EXPECT_EQ(xml_problem(svg), "");
  EXPECT_EQ(marks(svg), 2u);
  EXPECT_EQ(count(svg, "class=\"flag-label\""), 0u);
  EXPECT_NE(svg.find(">2 pairs left out of a panel"), std::string::npos);
  EXPECT_EQ(
      describe(count_pairs(report)),
      "4 pairs, 1 flagged, 1 outlier, 2 not plotted (NaN, Inf or unreadable values)");
}

// Flagged means strictly above the threshold: 93.4 against 93.39 is flagged and 93.39 against
// 93.39 is not. A NaN on either side gives false, and +Inf lies above any finite threshold.
TEST(SvgPlot, FlaggedMeansAboveTheReportedThreshold) {
  const double inf = INFINITY;
  const struct {
    double d2, threshold;
    bool flagged;
  } cases[] = {{93.4, 93.39, true},
               {93.39, 93.39, false},
               {NAN, 1, false},
               {5, NAN, false},
               {inf, 93.39, true}};
  for (const auto& c : cases) {
    PairRow pair;
    pair.d2 = c.d2;
    EXPECT_EQ(is_flagged(pair, c.threshold), c.flagged) << c.d2 << " vs " << c.threshold;
  }
}

// What must hold for every picture, whatever the report: well-formed, under
// a megabyte, at most 20 labels, and no more tooltips than a browser can bear.
void expect_sound_picture(const std::string& name, const Report& report,
                          const std::string& svg) {
  EXPECT_EQ(xml_problem(svg), "") << name;
  // Size and label limits keep the picture readable in a browser whatever the number of pairs.
  EXPECT_LT(svg.size(), 1'000'000u) << name;
  EXPECT_LE(count(svg, "class=\"flag-label\""), 20u) << name;
  const auto counts = count_pairs(report);
  // The summary line must carry the same flagged count that count_pairs computes.
  EXPECT_NE(svg.find(std::to_string(counts.flagged) + " flagged"), std::string::npos)
      << name;
}

TEST(SvgPlot, ExtremeReportsGiveSoundPictures) {
  for (const auto& [name, text] : plot_test::extreme_reports()) {
    const auto parsed = plot_test::parse(text);
    ASSERT_TRUE(parsed.ok) << name << ": " << parsed.error;
    const std::string svg = render_svg(parsed.report);
    expect_sound_picture(name, parsed.report, svg);
    // Past 2000 pairs the bulk is drawn as density shading instead of one mark per pair.
    if (parsed.report.pairs.size() > 2000) {
      // The bulk is shaded, and only the most extreme flagged pairs get a mark.
      EXPECT_GT(count(svg, "<path class=\"density-") +
                    count(svg, "<path class=\"flagged-density-"),
                0u)
          << name;
      EXPECT_LE(count(svg, "<circle class=\"pair flagged\""), 1500u) << name;
    } else {
      // Every pair has its mark, shared by the pairs on one spot.
      EXPECT_GT(marks(svg), 0u) << name;
      // Pairs on one spot share a mark, so marks may be fewer than pairs but never more.
      EXPECT_LE(marks(svg), parsed.report.pairs.size()) << name;
    }
  }
}

TEST(SvgPlot, ManyPairsOnOnePointShareOneMark) {
  plot_test::Fixture fixture;
  // Fifty pairs share the point (20, 30) and one sits at (20, 20.5), so two marks result. The
  // shared tooltip names six pairs and counts the other 50 - 6 = 44.
  for (int i = 0; i < 50; ++i) fixture.pairs.push_back(plot_test::pair_of(i, 20, 30));
  fixture.pairs.push_back(plot_test::pair_of(50, 20, 20.5));
  plot_test::set_parameters(fixture, 1, 5);
  const Report report = read(fixture);
  const std::string svg = render_svg(report);
  expect_sound_picture("one point", report, svg);
  EXPECT_EQ(marks(svg), 2u);
  EXPECT_NE(svg.find("and 44 more pairs on this spot"), std::string::npos);
}

// The numbers a picture shows beside the names of its pairs: in the
// tooltips of its marks ("fam 3: 10, 20, D2 = 136.9" in the scatter,
// "..., D2/E(D2) = 3.8" in the QQ plot, a line per pair on a shared spot and
// "and 4 more pairs on this spot" past six) and in the list of flagged pairs
// ("fam 3: 10, 20  D2 = 136.9").
struct NamedNumbers {
  // name is the "fam F: id_1, id_2" text, label is the separator before the number, and value is
  // the number as printed.
  struct Entry {
    std::string name, label, value;
  };
  std::vector<Entry> entries;
  std::map<std::string, std::size_t> pairs_by_label;  // named or counted
};

// Scans every <title> and every flagged-list text element. Each line there is either a named pair
// with one of three labels or a count of further pairs on the same spot.
NamedNumbers named_numbers(const std::string& svg) {
  NamedNumbers found;
  for (const std::string_view tag : {"<title>", "<text class=\"flagged-list\""}) {
    for (auto at = svg.find(tag); at != std::string::npos; at = svg.find(tag, at + 1)) {
      // The content runs from the tag's closing '>' to the next '<'.
      const auto from = svg.find('>', at) + 1;
      std::istringstream content(svg.substr(from, svg.find('<', from) - from));
      std::string line, label;
      while (std::getline(content, line)) {
        std::size_t more = 0;
        // A count line adds to the label of the named line before it in the same element, so named
        // and counted pairs on one spot add up under one label.
        if (std::sscanf(line.c_str(), "and %zu more pairs on this spot", &more) == 1) {
          found.pairs_by_label[label] += more;
          continue;
        }
        // The two-blank "  D2 = " form is the flagged list's and the comma forms are the
        // tooltips'. None contains another, so at most one matches a line.
        for (const std::string candidate : {", D2 = ", ", D2/E(D2) = ", "  D2 = "}) {
          const auto at_label = line.find(candidate);
          if (!line.starts_with("fam ") || at_label == std::string::npos) continue;
          label = candidate;
          found.entries.push_back(
              {line.substr(0, at_label), label, line.substr(at_label + label.size())});
          ++found.pairs_by_label[label];
          break;
        }
      }
    }
  }
  return found;
}

TEST(SvgPlot, EveryNamedPairShowsItsOwnD2) {
  // Every pair drawn with its name; one pair more, where the bulk turns to
  // shade and only the flagged keep their names; and tens of thousands of
  // pairs, with more flagged than get a mark.
  for (const int pair_count : {2000, 2001, 40000}) {
    plot_test::Fixture fixture;
    // A fixed seed makes every run generate the same traits and so the same flagged pairs.
    plot_test::Lcg random{7};
    for (int i = 0; i < pair_count; ++i) {
      const double tr_1 = 170 + 8 * random.normal();
      fixture.pairs.push_back(plot_test::pair_of(i, tr_1, tr_1 + 6 * random.normal()));
    }
    plot_test::set_parameters(fixture, 36, 138);
    const Report report = read(fixture);
    std::map<std::string, double> d2_of;
    for (const PairRow& pair : report.pairs)
      d2_of["fam " + pair.fam + ": " + pair.id_1 + ", " + pair.id_2] = pair.d2;
    const std::string svg = render_svg(report);
    expect_sound_picture(std::to_string(pair_count), report, svg);

    const NamedNumbers shown = named_numbers(svg);
    for (const auto& [name, label, value] : shown.entries) {
      ASSERT_TRUE(d2_of.contains(name)) << pair_count << ": " << name;
      const double d2 = d2_of[name];
      // QQ tooltips show D2 divided by E(D2), while the scatter and the list show D2 itself, both
      // formatted by value_text.
      EXPECT_EQ(value,
                value_text(label == ", D2/E(D2) = " ? d2 / report.expected_d2 : d2))
          << pair_count << ": " << name << label << value;
    }
    const auto flagged = count_pairs(report).flagged;
    // With 40000 pairs more than 1500 must be flagged, so the mark cap is reached. The smaller
    // runs need at least one flagged pair.
    ASSERT_GT(flagged, pair_count > 2001 ? 1500u : 0u) << pair_count;
    // QQ marks, and with them QQ tooltips, stop at 1500 flagged pairs.
    const std::size_t marked = std::min<std::size_t>(flagged, 1500);
    const auto shown_pairs = [&](const std::string& label) {
      return shown.pairs_by_label.contains(label) ? shown.pairs_by_label.at(label) : 0;
    };
    EXPECT_EQ(shown_pairs(", D2/E(D2) = "), marked) << pair_count;
    // Up to 2000 pairs the scatter names every pair. Past that, only the marked flagged pairs are
    // named.
    EXPECT_EQ(shown_pairs(", D2 = "),
              pair_count <= 2000 ? static_cast<std::size_t>(pair_count) : marked)
        << pair_count;
    EXPECT_GT(shown_pairs("  D2 = "), 0u) << pair_count;
  }
}

TEST(SvgPlot, PairsOfEqualD2StandInReportOrderOnTheQqCurve) {
  // Flagged pairs of one D2, far apart among unflagged ones: the QQ plot
  // ranks the earlier in the report lower, so its mark stands further left.
  plot_test::Fixture fixture;
  // These six pairs have traits 20 and 30, while every other pair differs by at most 0.05 * 6 =
  // 0.3, so only the six are flagged and they share one D2.
  const std::vector<int> tied = {5, 9000, 17000, 25000, 33000, 39000};
  for (int i = 0; i < 40000; ++i) {
    const bool flagged = std::find(tied.begin(), tied.end(), i) != tied.end();
    fixture.pairs.push_back(
        plot_test::pair_of(i, 20, flagged ? 30 : 20 + 0.05 * (i % 7)));
  }
  plot_test::set_parameters(fixture, 1, 5);
  const std::string svg = render_svg(read(fixture));
  std::vector<double> x_of_tied;
  for (const int i : tied) {
    // Only the names from pair_of are used here, and they must match those of the pairs built
    // above.
    const auto pair = plot_test::pair_of(i, 0, 0);
    const std::string title = "<title>fam " + pair.fam + ": " + pair.id_1 + ", " +
                              pair.id_2 + ", D2/E(D2) = 100</title>";
    const auto at = svg.find(title);
    ASSERT_NE(at, std::string::npos) << title;
    // The title sits inside its circle, so the circle's start tag is the last such tag before the
    // title.
    const auto circle = svg.rfind("<circle class=\"qq-flagged\" cx=\"", at);
    ASSERT_NE(circle, std::string::npos) << title;
    x_of_tied.push_back(std::stod(svg.substr(svg.find("cx=\"", circle) + 4)));
  }
  // less_equal allows equal positions, but no later pair may stand left of an earlier one.
  EXPECT_TRUE(std::is_sorted(x_of_tied.begin(), x_of_tied.end(), std::less_equal<>()))
      << ::testing::PrintToString(x_of_tied);
}

TEST(SvgPlot, KeyAndTitleNameThePicture) {
  const Report report = read(plot_test::fixture_with_outliers());
  IdKey key;
  // The key maps a (fam, id) number pair to a family name and a given name, and render_svg uses
  // those names in labels wherever the key covers a pair.
  key.by_number[{"3", "7"}] = {"SMITH", "anna"};
  key.by_number[{"3", "8"}] = {"SMITH", "ben"};
  // The title is escaped like any other text, and the two option fields after the key are left
  // empty.
  const std::string svg = render_svg(report, {"Height QC <draft>", &key, "", ""});
  EXPECT_EQ(xml_problem(svg), "");
  EXPECT_NE(svg.find(">Height QC &lt;draft&gt;</text>"), std::string::npos);
  EXPECT_NE(svg.find(">BMI: 4 pairs, 2 flagged, 2 outliers; pedscreen report on"),
            std::string::npos);
  EXPECT_NE(svg.find(">anna, ben (SMITH)</text>"), std::string::npos);
  EXPECT_NE(svg.find(">anna (SMITH; fam 3, id 7)</text>"), std::string::npos);
  // Ids the key lacks keep their numbers.
  EXPECT_NE(svg.find(">fam 12: 4, 5</text>"), std::string::npos);
  EXPECT_NE(svg.find(">fam 12, id 4</text>"), std::string::npos);
}

TEST(SvgPlot, RealReportsGiveSoundPictures) {
  std::string reason;
  const auto pedigrees = plot_test::real_pedigrees(reason);
  if (pedigrees.empty()) GTEST_SKIP() << reason;
  const auto work =
      std::filesystem::path(::testing::TempDir()) / "pedscreen_real_pictures";
  for (const auto& pedigree : pedigrees) {
    const auto parsed = plot_test::parse(plot_test::report_of(pedigree, work));
    if (!parsed.ok) continue;  // stopped on structure errors: nothing to draw
    expect_sound_picture(pedigree.stem().string(), parsed.report,
                         render_svg(parsed.report));
  }
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace plot
