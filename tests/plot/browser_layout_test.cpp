// Lays the pictures out in a real browser (headless Chromium) and checks
// every text against the picture's edges, against every other text, and
// against the edges of the panels: what a reader would find unreadable.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plot/extreme_reports.h"
#include "plot/svg_plot.h"

namespace plot {
namespace {

namespace fs = std::filesystem;

// Runs in the page after layout: one line per problem, "ok" when there is none.
constexpr std::string_view kCheckScript = R"(
function boxText(t) { return (t.textContent || '').slice(0, 40); }
function check(figure) {
  const svg = figure.querySelector('svg');
  const name = figure.getAttribute('data-name');
  const canvas = svg.getBoundingClientRect();
  const eps = 0.5;
  const problems = [];
  const texts = [...svg.querySelectorAll('text')]
      .map(t => ({t, r: t.getBoundingClientRect()}))
      .filter(x => x.r.width > 0 && x.r.height > 0);
  const frames = [...svg.querySelectorAll('rect.frame')].map(f => f.getBoundingClientRect());
  const overlaps = (a, b) => a.left < b.right - eps && b.left < a.right - eps &&
                             a.top < b.bottom - eps && b.top < a.bottom - eps;
  const inside = (a, b) => a.left >= b.left - eps && a.right <= b.right + eps &&
                           a.top >= b.top - eps && a.bottom <= b.bottom + eps;
  for (const x of texts) {
    if (!inside(x.r, canvas)) problems.push(name + ': outside the picture: ' + boxText(x.t));
    for (const f of frames) {
      if (overlaps(x.r, f) && !inside(x.r, f)) problems.push(name + ': across a panel edge: ' + boxText(x.t));
    }
  }
  for (let i = 0; i < texts.length; ++i) {
    for (let j = i + 1; j < texts.length; ++j) {
      if (overlaps(texts[i].r, texts[j].r)) {
        problems.push(name + ': texts overlap: ' + boxText(texts[i].t) + ' / ' + boxText(texts[j].t));
      }
    }
  }
  problems.push(name + ': checked ' + texts.length + ' texts');
  return problems;
}
const lines = [];
for (const figure of document.querySelectorAll('figure')) lines.push(...check(figure));
for (const figure of document.querySelectorAll('figure')) figure.remove();
const verdict = document.createElement('pre');
verdict.id = 'verdict';
verdict.textContent = lines.join('\n');
document.body.appendChild(verdict);
)";

// The first browser found at the listed paths is used, and an empty result skips the test.
std::string chromium_path() {
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return {};
}

// The command runs through the shell and its standard output is read until end. If popen fails,
// the result is empty.
std::string run_and_capture(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
      output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

std::string decoded(std::string text) {
  // "&amp;" is replaced last, so an escaped "&amp;lt;" becomes "&lt;" and not "<".
  const std::pair<std::string, std::string> entities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    for (auto at = text.find(entity); at != std::string::npos;
         at = text.find(entity, at + 1)) {
      text.replace(at, entity.size(), character);
    }
  }
  return text;
}

TEST(BrowserLayout, NoTextLeavesThePictureOrMeetsAnotherOrAPanelEdge) {
  const std::string chromium = chromium_path();
  if (chromium.empty())
    GTEST_SKIP() << "chromium is not installed: the layout is not checked in a browser";

  // The extreme reports and the committed example are drawn, plus one report for each real
  // pedigree found.
  std::vector<plot_test::NamedReport> reports = plot_test::extreme_reports();
  {
    std::ifstream example(fs::path(PEDSCREEN_EXAMPLES) / "family.out", std::ios::binary);
    reports.push_back({"the example", {std::istreambuf_iterator<char>(example), {}}});
  }
  // Any directory from an earlier run is cleared first.
  const fs::path work = fs::path(::testing::TempDir()) / "pedscreen_browser_layout";
  fs::remove_all(work);
  fs::create_directories(work);
  std::string reason;
  const auto pedigrees = plot_test::real_pedigrees(reason);
  if (pedigrees.empty())
    std::printf("[  NOTE    ] real pedigrees left out: %s\n", reason.c_str());
  for (const auto& pedigree : pedigrees)
    reports.push_back({pedigree.stem().string(), plot_test::report_of(pedigree, work)});

  std::string page = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body>\n";
  std::size_t drawn = 0;
  // Long original ids beyond ASCII, and an overlong title, for the example.
  IdKey key;
  // Every id in every pair gets a long name and family label built from multi-byte UTF-8, so wide,
  // non-ASCII labels are laid out.
  const auto name_all = [&](const Report& report) {
    for (const auto& pair : report.pairs) {
      for (const auto* id : {&pair.id_1, &pair.id_2}) {
        key.by_number[{pair.fam, *id}] = {
            "Famille \xC3\x98rsted-\xC3\x85ngstr\xC3\xB6m " + pair.fam,
            "enfant-" + *id + "-\xCE\xA9\xF0\x9F\x98\x80"};
      }
    }
  };
  for (const auto& [name, text] : reports) {
    Report report;
    std::string error;
    if (!read_report(text, report, error))
      continue;  // stopped on structure errors: nothing to draw
    // Only the example gets the key and the long title; the others are drawn with empty options.
    const bool named = name == "the example";
    if (named) name_all(report);
    std::string svg = render_svg(
        report, {named ? std::string(300, 'W') : "", named ? &key : nullptr, "", ""});
    // render_svg output begins with an XML declaration, which is cut so that the svg element can
    // sit inside HTML.
    svg.erase(0, svg.find("<svg"));  // the XML declaration has no place inside HTML
    // data-name is what the script puts in front of each verdict line.
    page += "<figure data-name=\"" + name + "\">" + svg + "</figure>\n";
    ++drawn;
  }
  // Placed at the end of the body, the script runs after every figure is in the page.
  page += "<script>" + std::string(kCheckScript) + "</script></body></html>\n";
  const fs::path html = work / "layout.html";
  std::ofstream(html, std::ios::binary) << page;

  // timeout ends a hung browser after 120 seconds. The virtual time budget lets layout and the
  // script finish before --dump-dom prints the page. The script removes the figures, so the dump
  // stays small.
  const std::string dom = run_and_capture(
      "timeout 120 '" + chromium +
      "' --headless --no-sandbox --disable-gpu --virtual-time-budget=10000 "
      "--dump-dom 'file://" +
      html.string() + "' 2>/dev/null");
  const auto start = dom.find("<pre id=\"verdict\">");
  ASSERT_NE(start, std::string::npos) << "the browser gave no verdict:\n"
                                      << dom.substr(0, 2000);
  const auto body = start + std::string_view("<pre id=\"verdict\">").size();
  // The verdict is taken up to the closing tag, and the escapes the dump adds are undone.
  const std::string verdict = decoded(dom.substr(body, dom.find("</pre>", body) - body));

  std::size_t checked = 0;
  std::string problems;
  for (std::size_t at = 0; at < verdict.size();) {
    const auto end = std::min(verdict.find('\n', at), verdict.size());
    const std::string line = verdict.substr(at, end - at);
    at = end + 1;
    // The script gives one "checked" line per figure, so checked == drawn proves that every figure
    // was laid out. Every other line is a problem.
    if (line.find(": checked ") != std::string::npos) {
      ++checked;
    } else {
      problems += line + "\n";
    }
  }
  EXPECT_EQ(checked, drawn);
  EXPECT_EQ(problems, "");
  // The work directory is removed only when the test gets this far; a failed ASSERT leaves it in
  // place.
  fs::remove_all(work);
}

}  // namespace
}  // namespace plot
