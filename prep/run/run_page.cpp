// index.html of a run: one self-contained page.
#include "prep/run/run_page.h"

#include <algorithm>
#include <cstdio>

namespace trait {
namespace {

// Every box keeps its text: long names and lines wrap anywhere, wide
// tables and pictures scroll or shrink inside their section.
constexpr const char* kStyle = R"(
body { font-family: DejaVu Sans, sans-serif; font-size: 14px; margin: 1.5em auto;
       max-width: 1100px; padding: 0 1em; color: #222; }
h1 { font-size: 1.4em; } h2 { font-size: 1.2em; margin-top: 2em; }
h1, h2, h3, p, li, td, th, summary { overflow-wrap: anywhere; }
pre { white-space: pre-wrap; overflow-wrap: anywhere; background: #f6f6f6;
      padding: 0.6em; border: 1px solid #ddd; }
.scroll { overflow-x: auto; max-width: 100%; }
table { border-collapse: collapse; margin: 0.5em 0; }
td, th { border: 1px solid #ccc; padding: 0.2em 0.5em; vertical-align: top; }
th { background: #eee; white-space: nowrap; }
td.n { text-align: right; white-space: nowrap; } td.name { min-width: 7em; }
td.notes { max-width: 28em; font-size: 0.9em; }
.stopped { color: #a00; }
section { border-top: 2px solid #ccc; margin-top: 2em; }
figure { margin: 0.5em 0; } figure svg { max-width: 100%; height: auto; }
details { margin: 0.5em 0; } summary { cursor: pointer; font-weight: bold; }
.option { white-space: nowrap; }
)";

// A note's text, its options (--missing, --covar) kept whole: a browser
// would break a line between their two hyphens.
std::string note_html(const std::string& note) {
  // The text is scanned at each "--". It counts as an option only at the start of the note or
  // after a space or '('. Otherwise the text through the "--" is copied and scanning resumes. For
  // "a--b", "a--" is copied, then "b".
  std::string html;
  std::size_t at = 0;
  while (at < note.size()) {
    const std::size_t option = note.find("--", at);
    if (option == std::string::npos ||
        (option > 0 && note[option - 1] != ' ' && note[option - 1] != '(')) {
      const std::size_t end = option == std::string::npos ? note.size() : option + 2;
      html += html_text(note.substr(at, end - at));
      at = end;
      continue;
    }
    // The option ends at a space, comma, semicolon, colon or ')'; the min with size turns npos
    // into the end of the note. For "set by --missing -9" this gives "set by ", a span around
    // "--missing", then " -9".
    const std::size_t end = std::min(note.find_first_of(" ,;:)", option), note.size());
    html += html_text(note.substr(at, option - at)) + "<span class=\"option\">" +
            html_text(note.substr(option, end - option)) + "</span>";
    at = end;
  }
  return html;
}

std::string number(double value, const char* format) {
  char text[48];
  // Output longer than 47 characters is cut short by snprintf.
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// What "either" means, beneath the outliers of a trait that has such a pair.
constexpr const char* kEitherSib =
    "either: the flagged pair is the only pair of its sibship, so the screen cannot "
    "tell which of the two sibs is off; both are listed, and either may be the one "
    "in error.";

// Anchors are one-based: trait index 0 gets "trait-1".
std::string anchor(std::size_t index) { return "trait-" + std::to_string(index + 1); }

// Where the summary links a trait: its section, or its own page.
std::string trait_link(const RunPage& page, std::size_t index) {
  // This follows the same test as run_page, which writes sections only when the traits are not
  // apart. A link therefore always points at a section or page that exists.
  return traits_apart(page) ? page.traits[index].folder + "/index.html"
                            : "#" + anchor(index);
}

// The style is inlined so the page needs no other file.
std::string page_head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>pedscreen: " +
         html_text(title) + "</title>\n<style>" + kStyle + "</style></head>\n<body>\n";
}

// The notes that every trait of a run of several has, said once above the
// table rather than in every row.
std::vector<std::string> common_notes(const RunPage& page) {
  // The result holds the first trait's notes that every trait also has, in the first trait's
  // order. With fewer than two traits it is empty, so a lone trait keeps all its notes in its own
  // row.
  std::vector<std::string> common;
  if (page.traits.size() < 2) return common;
  for (const std::string& note : page.traits[0].row.notes) {
    bool everywhere = true;
    for (const PageTrait& trait : page.traits)
      everywhere = everywhere && std::find(trait.row.notes.begin(), trait.row.notes.end(),
                                           note) != trait.row.notes.end();
    if (everywhere) common.push_back(note);
  }
  return common;
}

bool is_common(const std::vector<std::string>& common, const std::string& note) {
  return std::find(common.begin(), common.end(), note) != common.end();
}

// The traits by flagged pairs over the number expected by chance, most
// first: where to look first.
void ranked_traits(const RunPage& page, std::string& html) {
  // Only traits for which flagged_over_expected gives a ratio are ranked.
  std::vector<std::pair<double, std::size_t>> ranked;
  for (std::size_t t = 0; t < page.traits.size(); ++t)
    if (const auto ratio = flagged_over_expected(page.traits[t].row))
      ranked.emplace_back(*ratio, t);
  // With fewer than two ranked traits a ranking says nothing, so no table is written.
  if (ranked.size() < 2) return;
  // The stable sort is descending by ratio and keeps summary order among ties.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  const std::size_t shown = std::min(ranked.size(), kOpenList);
  html +=
      "<h2>Traits by flagged pairs over the number expected by chance</h2>\n"
      "<div class=\"scroll\"><table><tr><th>trait</th><th>flagged</th>"
      "<th>expected</th><th>flagged / expected</th><th>outliers</th></tr>\n";
  for (std::size_t k = 0; k < shown; ++k) {
    const SummaryRow& row = page.traits[ranked[k].second].row;
    html += "<tr><td class=\"name\"><a href=\"" + trait_link(page, ranked[k].second) +
            "\">" + html_text(row.trait) + "</a></td><td class=\"n\">" +
            std::to_string(row.flagged) + "</td><td class=\"n\">" +
            number(*row.expected, "%.1f") + "</td><td class=\"n\">" +
            number(ranked[k].first, "%.2f") + "</td><td class=\"n\">" +
            std::to_string(row.outliers) + "</td></tr>\n";
  }
  html += "</table></div>\n";
  // For example, 35 ranked traits show 20 rows and "The first 20 of 35".
  if (ranked.size() > shown)
    html += "<p>The first " + std::to_string(shown) + " of " +
            std::to_string(ranked.size()) + "; every trait is in traits.tsv.</p>\n";
}

// The people most discordant with their families across the traits.
void discordant_people(const RunPage& page, std::string& html) {
  // With no discordant people the whole section, heading included, is left out.
  if (page.discordant.empty()) return;
  html +=
      "<h2>People most discordant with their families across traits</h2>\n"
      "<p>A sample swap, a person whose values are someone else's, comes first: "
      "the score sums the person's capped squared differences from parents or "
      "sibs over the traits (see the README); every person is in "
      "persons.tsv.</p>\n<div class=\"scroll\"><table><tr><th>FID</th><th>IID</th>"
      "<th>traits compared</th><th>score</th><th>p-value</th><th>outlier in</th>"
      "</tr>\n";
  for (const DiscordantPerson& person : page.discordant)
    html += "<tr><td class=\"name\">" + html_text(person.family) +
            "</td><td class=\"name\">" + html_text(person.individual) +
            "</td><td class=\"n\">" + std::to_string(person.compared) +
            "</td><td class=\"n\">" + number(person.score, "%.2f") +
            "</td><td class=\"n\">" + number(person.p_value, "%.3g") +
            "</td><td class=\"notes\">" + html_text(person.outlier_in) + "</td></tr>\n";
  html += "</table></div>\n";
}

void summary_table(const RunPage& page, std::string& html) {
  // Notes common to every trait are printed once above the table and skipped in each row.
  const std::vector<std::string> common = common_notes(page);
  if (!common.empty()) {
    html += "<p>Every trait:</p><ul>\n";
    for (const std::string& note : common) html += "<li>" + note_html(note) + "</li>\n";
    html += "</ul>\n";
  }
  html +=
      "<div class=\"scroll\"><table id=\"summary\"><tr><th>trait</th><th>screened as</th>"
      "<th>N</th><th>Mean</th><th>Var</th><th>SibCorr</th><th>pairs</th>"
      "<th>flagged</th><th>expected</th><th>outliers</th><th>notes</th></tr>\n";
  for (std::size_t t = 0; t < page.traits.size(); ++t) {
    const SummaryRow& row = page.traits[t].row;
    html += "<tr><td class=\"name\"><a href=\"" + trait_link(page, t) + "\">" +
            html_text(row.trait) + "</a></td><td class=\"name\">" +
            html_text(row.screened) + "</td>";
    if (row.finished) {
      // These figures arrive as text, so they are shown as given, only escaped.
      for (const std::string* figure : {&row.n, &row.mean, &row.var, &row.sib_corr})
        html += "<td class=\"n\">" + html_text(*figure) + "</td>";
      html += "<td class=\"n\">" + std::to_string(row.pairs) + "</td><td class=\"n\">" +
              std::to_string(row.flagged) + "</td><td class=\"n\">" +
              (row.expected ? number(*row.expected, "%.1f") : "NA") +
              "</td><td class=\"n\">" + std::to_string(row.outliers) +
              "</td><td class=\"notes\">";
    } else {
      // A stopped trait's reason spans the eight figure columns, N through outliers, so the notes
      // column stays aligned.
      html += "<td colspan=\"8\" class=\"stopped\">stopped: " + html_text(row.reason) +
              "</td><td class=\"notes\">";
    }
    bool first = true;
    for (const std::string& note : row.notes) {
      if (is_common(common, note)) continue;
      // first tracks whether a note has been written yet, because skipped common notes mean the
      // row's first note may not be the first shown.
      html += (first ? "" : "<br>") + note_html(note);
      first = false;
    }
    html += "</td></tr>\n";
  }
  html += "</table></div>\n";
}

// A list that folds when long, open when short.
void folding(const std::string& title, std::size_t count, const std::string& body,
             std::string& html) {
  // With kOpenList at 20, a list of 20 starts open and a list of 21 starts closed.
  html += std::string("<details") + (count <= kOpenList ? " open" : "") + "><summary>" +
          html_text(title) + "</summary>\n" + body + "</details>\n";
}

void coefficients(const Fit& fit, std::string& html) {
  std::string body =
      "<div class=\"scroll\"><table><tr><th>term</th><th>estimate</th>"
      "<th>standard error</th><th>t</th></tr>\n";
  for (const Term& term : fit.terms)
    body += "<tr><td>" + html_text(term.name) + "</td><td class=\"n\">" +
            number(term.estimate, "%.6g") + "</td><td class=\"n\">" +
            number(term.standard_error, "%.4g") + "</td><td class=\"n\">" +
            number(term.t, "%.2f") + "</td></tr>\n";
  body += "</table></div><p>n " + std::to_string(fit.n) + ", R² " +
          number(fit.r_squared, "%.3f") + "</p>\n";
  folding("Adjustment: " + std::to_string(fit.terms.size()) + " terms", fit.terms.size(),
          body, html);
}

void outlier_list(const std::vector<OutlierRow>& rows, std::string& html) {
  std::string body =
      "<div class=\"scroll\"><table><tr><th>FID</th><th>IID</th><th>value</th>"
      "<th>sib</th><th>D2</th><th>D2 / threshold</th><th>which sib</th></tr>\n";
  for (const OutlierRow& row : rows)
    body += "<tr><td>" + html_text(row.family) + "</td><td>" + html_text(row.individual) +
            "</td><td class=\"n\">" + html_text(row.value) + "</td><td>" +
            html_text(row.sib) + "</td><td class=\"n\">" +
            (row.sib.empty() ? "" : number(row.d2, "%.4g")) + "</td><td class=\"n\">" +
            (row.sib.empty() ? "" : number(row.ratio, "%.2f")) + "</td><td>" +
            (row.sib.empty() ? ""
             : row.either    ? "either: the only pair of its sibship"
                             : "farther from the mean") +
            "</td></tr>\n";
  body += "</table></div>\n";
  // The explanation of "either" is added only when some row uses it.
  if (std::any_of(rows.begin(), rows.end(), [](const OutlierRow& r) { return r.either; }))
    body += "<p>" + html_text(kEitherSib) + "</p>\n";
  folding("Outliers: " + std::to_string(rows.size()), rows.size(), body, html);
}

void trait_section(const PageTrait& trait, std::size_t index, std::string& html,
                   const std::vector<std::string>& common) {
  const SummaryRow& row = trait.row;
  // The heading adds "screened as" only when the screened name differs from the trait's name.
  html += "<section id=\"" + anchor(index) + "\"><h2>" + html_text(row.trait) +
          (row.screened != row.trait ? " (screened as " + html_text(row.screened) + ")"
                                     : "") +
          "</h2>\n";
  if (!row.finished)
    html += "<p class=\"stopped\">stopped: " + html_text(row.reason) + "</p>\n";
  std::string notes;
  for (const std::string& note : row.notes)
    if (!is_common(common, note)) notes += "<li>" + note_html(note) + "</li>\n";
  if (!notes.empty()) html += "<ul>\n" + notes + "</ul>\n";
  // The coefficients are shown only for an adjusted trait, one with terms.
  if (!trait.fit.terms.empty()) coefficients(trait.fit, html);
  if (!trait.svg.empty()) {
    // The picture's own XML prologue has no place inside the page.
    const std::size_t start = trait.svg.find("<svg");
    if (start != std::string::npos)
      html += "<figure>" + trait.svg.substr(start) + "</figure>\n";
  }
  // The outliers are listed only for finished traits, but structure errors are listed for stopped
  // traits too.
  if (row.finished) outlier_list(trait.outliers, html);
  if (!trait.errors.empty()) {
    std::string body = "<pre>";
    for (const std::string& line : trait.errors) body += html_text(line) + "\n";
    body += "</pre>\n";
    folding("Structure errors and the records they name: " +
                std::to_string(trait.errors.size()) + " lines",
            trait.errors.size(), body, html);
  }
  html += "</section>\n";
}

}  // namespace

// Escaping &, <, > and " is enough for text and for the double-quoted attributes used here; single
// quotes pass unchanged.
std::string html_text(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// With kTraitsOnOnePage at 20, a run of 21 traits puts each trait on a page of its own.
bool traits_apart(const RunPage& page) { return page.traits.size() > kTraitsOnOnePage; }

std::string run_page(const RunPage& page) {
  std::string html = page_head(page.input) + "<h1>pedscreen screen of " +
                     html_text(page.input) + "</h1>\n<p>Made by:</p><pre>" +
                     html_text(page.command) + "</pre>\n";
  if (!page.study.empty()) html += "<p>" + html_text(page.study) + "</p>\n";
  ranked_traits(page, html);
  discordant_people(page, html);
  summary_table(page, html);
  if (traits_apart(page))
    html +=
        "<p>Each trait's notes, picture and outliers are on its own page, "
        "linked from its name.</p>\n";
  const std::vector<std::string> common = common_notes(page);
  // The loop's test stops it at once when the traits are apart; their sections then come only from
  // trait_page.
  for (std::size_t t = 0; t < page.traits.size() && !traits_apart(page); ++t)
    trait_section(page.traits[t], t, html, common);
  if (!page.check.empty()) {
    html += "<section id=\"check\"><h2>Check of the converted file</h2>\n";
    std::size_t lines = 0;
    // Only newline characters are counted, so "a\nb" counts as 1 line.
    for (char c : page.check) lines += c == '\n';
    folding("pedscreen-prep check: " + std::to_string(lines) +
                (lines == 1 ? " line" : " lines"),
            lines, "<pre>" + html_text(page.check) + "</pre>\n", html);
    html += "</section>\n";
  }
  html += "</body></html>\n";
  return html;
}

std::string trait_page(const RunPage& page, std::size_t index) {
  const PageTrait& trait = page.traits[index];
  // The back link is relative, "../index.html", since this page stands in the trait's folder one
  // level below the run's page.
  std::string html = page_head(trait.row.trait + " in " + page.input) +
                     "<p><a href=\"../index.html\">The run's page</a>: screen of " +
                     html_text(page.input) + "</p>\n";
  // The common notes are computed over the whole run, so this page leaves out the same notes that
  // the run's page states once above its table.
  trait_section(trait, index, html, common_notes(page));
  html += "</body></html>\n";
  return html;
}

std::string check_text(const prep::CheckReport& report, const std::string& file) {
  return prep::check_lines(report, file);
}

}  // namespace trait
