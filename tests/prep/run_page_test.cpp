// The page of a run (index.html), laid out in a real browser (headless
// Chromium): with 30 traits, long names, and 1,500 outliers in one trait,
// no text may run out of its box or push the page sideways, and long lists
// fold. And the page of a real study stays small.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "prep/run/run_page.h"

namespace trait {
namespace {

namespace fs = std::filesystem;

// Runs in the page after layout: every list opened, then one line per
// problem, and "checked N" at the end.
constexpr std::string_view kCheckScript = R"(
for (const d of document.querySelectorAll('details')) d.open = true;
const eps = 1;
const problems = [];
const show = e => e.tagName + ' ' + (e.textContent || '').slice(0, 50);
const root = document.documentElement;
if (root.scrollWidth > window.innerWidth + eps)
  problems.push('the page is wider than the window: ' + root.scrollWidth);
const boxes = [...document.querySelectorAll('h1,h2,p,li,td,th,pre,summary')];
for (const e of boxes) {
  if (e.scrollWidth > e.clientWidth + eps) problems.push('text runs out of its box: ' + show(e));
  if (e.closest('.scroll')) continue;  // a wide table scrolls inside its own box
  const outer = (e.closest('section') || document.body).getBoundingClientRect();
  const r = e.getBoundingClientRect();
  if (r.left < outer.left - eps || r.right > outer.right + eps)
    problems.push('out of its section: ' + show(e));
}
for (const e of document.querySelectorAll('.scroll, figure svg')) {
  const outer = (e.closest('section') || document.body).getBoundingClientRect();
  const r = e.getBoundingClientRect();
  if (r.right > outer.right + eps) problems.push('wider than its section: ' + show(e));
}
problems.push('checked ' + boxes.length);
const verdict = document.createElement('pre');
verdict.id = 'verdict';
verdict.textContent = problems.join('\n');
document.body.appendChild(verdict);
)";

std::string chromium_path() {
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (fs::exists(candidate)) return candidate;
  return {};
}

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

// 30 traits: long names without a break, stopped runs with long reasons,
// coefficients, a picture wider than any window, structure errors, and
// 1,500 outliers with long ids in the first.
RunPage crowded_page() {
  RunPage page;
  page.input = "a_study_exported_from_a_registry_" + std::string(80, 'x') + ".csv";
  page.command =
      "pedscreen-prep run " + page.input + " --all-traits --covar sex,age -d out";
  for (int t = 1; t <= 30; ++t) {
    PageTrait trait;
    SummaryRow& row = trait.row;
    row.trait = t == 2 ? "serum_" + std::string(120, 'c') : "trait_" + std::to_string(t);
    trait.folder = "trait_" + std::to_string(t);
    row.screened = row.trait + "_res_int";
    row.finished = t % 7 != 3;
    row.reason = "1234 pedigree structure errors; see out/" + row.trait + "/errors.txt";
    row.n = "1234567", row.mean = "-0.0000", row.var = "12345.6789",
    row.sib_corr = "0.1234";
    row.pairs = 2345678, row.flagged = 23456, row.outliers = 12345,
    row.expected = 23175.3;
    row.notes = {"adjusted for sex, age, a_covariate_named_at_great_length_" +
                     std::string(60, 'z') + " (R² 0.41)",
                 "23456 flagged pairs; about 23175 expected by chance (1.0% of 2345678 "
                 "pairs) for a normal trait",
                 "99 (16 values); if they mark missing values, give --missing CODE"};
    trait.fit.n = 1234567, trait.fit.r_squared = 0.41;
    trait.fit.terms = {{"(intercept)", 170.25, 0.02, 8512.5},
                       {"sex=2", -13.01, 0.01, -1301},
                       {"site=" + std::string(70, 's'), 1.5e-7, 3e-8, 5}};
    if (t == 1) {
      trait.svg =
          "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
          "width=\"2400\" height=\"600\" viewBox=\"0 0 2400 600\"><text x=\"10\" "
          "y=\"300\" font-size=\"40\">a picture wider than the window</text></svg>";
      for (int k = 0; k < 1500; ++k)
        trait.outliers.push_back(
            {"family_" + std::string(40, 'f') + std::to_string(k),
             "individual_" + std::string(50, 'i') + std::to_string(k), "-3.142",
             "sib_" + std::to_string(k), 123.4, 3.21});
    }
    if (!row.finished)
      for (int k = 0; k < 40; ++k)
        trait.errors.push_back("ERROR: FATHER " + std::to_string(k) +
                               " OF INDIVIDUAL 5 IN FAMILY 7 IS FEMALE" +
                               " study.csv:" + std::to_string(k + 2) + ": family " +
                               std::string(90, 'F') + " individual x");
    page.traits.push_back(std::move(trait));
  }
  page.check = "out/trait_1/pedigree.ped:12: " + std::string(300, 'w') + "\n";
  return page;
}

TEST(RunPage, SelfContainedAndLongListsFold) {
  // 30 traits: each trait's detail stands on a page of its own, linked from
  // the run's page.
  const RunPage crowded = crowded_page();
  const std::string html = run_page(crowded);
  const std::string first = trait_page(crowded, 0);
  for (const std::string* page : {&html, &first}) {
    EXPECT_EQ(page->find("<script"), std::string::npos);
    EXPECT_EQ(page->find("src="), std::string::npos);
    EXPECT_EQ(page->find("<?xml"), std::string::npos);  // the picture sits inside
  }
  EXPECT_NE(html.find("<a href=\"trait_1/index.html\">trait_1</a>"), std::string::npos);
  EXPECT_EQ(html.find("<section id=\"trait-1\">"), std::string::npos);
  EXPECT_NE(first.find("<a href=\"../index.html\">"), std::string::npos);
  EXPECT_NE(first.find("<details><summary>Outliers: 1500</summary>"), std::string::npos);
  EXPECT_NE(first.find("<details open><summary>Adjustment: 3 terms</summary>"),
            std::string::npos);
  // An option in a note is never broken between its hyphens.
  EXPECT_NE(html.find("give <span class=\"option\">--missing</span> CODE"),
            std::string::npos);
  // Names and reasons are text, never markup.
  RunPage odd;
  odd.input = "a<b>&c.csv";
  odd.traits.push_back({});
  odd.traits[0].row = {"<i>x", "<i>x", false, "\"quoted\" & <b>", "", "", "", "", 0, 0,
                       0,      0,      {}};
  const std::string escaped = run_page(odd);
  EXPECT_NE(escaped.find("a&lt;b&gt;&amp;c.csv"), std::string::npos);
  EXPECT_NE(escaped.find("stopped: &quot;quoted&quot; &amp; &lt;b&gt;"),
            std::string::npos);
  EXPECT_EQ(escaped.find("<i>"), std::string::npos);
}

// With several traits the page leads with where to look: the traits by
// flagged over expected, the most discordant people; a note every trait
// has is said once.
TEST(RunPage, SeveralTraitsLeadWithWhereToLook) {
  RunPage page;
  page.input = "study.fam";
  page.study = "6 people with a trait value in 1 families; 2 traits screened";
  for (const char* name : {"calm", "busy"}) {
    PageTrait trait;
    trait.row.trait = trait.row.screened = name;
    trait.row.finished = true;
    trait.row.flagged = std::string(name) == "busy" ? 30 : 10;
    trait.row.expected = 10.0;
    trait.row.notes = {"log", std::string("only ") + name};
    page.traits.push_back(trait);
  }
  page.discordant = {{"F1", "P3", 2, "busy", 7.75, 8.35e-11}};
  const std::string html = run_page(page);
  const std::size_t ranked =
      html.find("Traits by flagged pairs over the number expected");
  ASSERT_NE(ranked, std::string::npos);
  EXPECT_LT(html.find("busy", ranked), html.find("calm", ranked));
  EXPECT_NE(html.find("<td class=\"n\">3.00</td>"), std::string::npos);
  EXPECT_NE(html.find("<td class=\"name\">P3</td><td class=\"n\">2</td><td "
                      "class=\"n\">7.75</td><td class=\"n\">8.35e-11</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<p>Every trait:</p><ul>\n<li>log</li>"), std::string::npos);
  // Said once: not in the rows, not in the sections.
  std::size_t logs = 0;
  for (std::size_t at = 0; (at = html.find(">log<", at)) != std::string::npos; ++at)
    ++logs;
  EXPECT_EQ(logs, 1u);
  EXPECT_NE(html.find("only busy"), std::string::npos);
}

TEST(RunPage, NoTextLeavesItsBoxInABrowser) {
  const std::string chromium = chromium_path();
  if (chromium.empty())
    GTEST_SKIP() << "chromium is not installed: the layout is not checked";
  const fs::path work = fs::path(::testing::TempDir()) / "pedscreen_run_page_layout";
  fs::remove_all(work);
  fs::create_directories(work);
  // The run's page and the page of its most crowded trait.
  const RunPage crowded = crowded_page();
  for (const auto& [name, text] : {std::pair{"index.html", run_page(crowded)},
                                   std::pair{"trait_1.html", trait_page(crowded, 0)}}) {
    std::string html = text;
    html.insert(html.rfind("</body>"),
                "<script>" + std::string(kCheckScript) + "</script>");
    std::ofstream(work / name, std::ios::binary) << html;
  }
  for (const char* width : {"1280", "480"})
    for (const char* name : {"index.html", "trait_1.html"}) {
      SCOPED_TRACE(std::string(width) + " " + name);
      const fs::path page = work / name;
      const std::string dom = run_and_capture(
          "timeout 120 '" + chromium +
          "' --headless --no-sandbox --disable-gpu --virtual-time-budget=10000 "
          "--window-size=" +
          width + ",900 --dump-dom 'file://" + page.string() + "' 2>/dev/null");
      const auto start = dom.find("<pre id=\"verdict\">");
      ASSERT_NE(start, std::string::npos) << "the browser gave no verdict:\n"
                                          << dom.substr(0, 2000);
      const auto body = start + std::string_view("<pre id=\"verdict\">").size();
      const std::string verdict = dom.substr(body, dom.find("</pre>", body) - body);
      EXPECT_EQ(verdict.rfind("checked ", 0), 0u) << verdict.substr(0, 4000);
    }
  fs::remove_all(work);
}

}  // namespace
}  // namespace trait
