// A run: each trait screened into its own folder of the results folder,
// which records whose results it holds; then the summary of every trait,
// summary.tsv and the run's page.
#include "prep/run/screen_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <set>
#include <sstream>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "prep/checker/check.h"
#include "prep/convert/conversion_totals.h"
#include "prep/convert/pedigree_conversion.h"
#include "prep/convert/study.h"
#include "prep/read/values.h"
#include "prep/run/person_view.h"
#include "prep/run/run_folder.h"
#include "prep/run/run_summary.h"

namespace prep {
namespace {

namespace fs = std::filesystem;

// The summary of the last run, beside its trait folders.
constexpr const char* kSummaryFile = "summary.txt";
// The views across traits and people, when more than one trait was
// screened.
constexpr const char* kTraitsFile = "traits.tsv";
constexpr const char* kPersonsFile = "persons.tsv";
// The first trait's converted pedigree, beside the key of every trait.
constexpr const char* kPedigreeFile = "pedigree.ped";

// A figure right-aligned in its column, and a blank before it still when
// it is written whole past the column's width (a Var of 1e8 and more).
std::string spaced(const std::string& figure, std::size_t width) {
  return std::string(figure.size() < width ? width - figure.size() : 1, ' ') + figure;
}

// The advice after a stop, each said once with the traits it stopped, in
// the order of the traits: 31 traits stopped by the same records need one
// line, not 31.
std::vector<std::pair<std::string, std::vector<std::string>>> shared_advice(
    const std::vector<TraitResult>& results) {
  std::vector<std::pair<std::string, std::vector<std::string>>> advice;
  for (const TraitResult& r : results) {
    if (r.next.empty()) continue;
    auto same = std::find_if(advice.begin(), advice.end(),
                             [&r](const auto& said) { return said.first == r.next; });
    if (same == advice.end()) same = advice.insert(advice.end(), {r.next, {}});
    same->second.push_back(r.trait);
  }
  return advice;
}

// "bmi", or "31 traits (h1, h2, h3, h4, h5 and 26 more)".
std::string traits_named(const std::vector<std::string>& traits) {
  constexpr std::size_t kNamed = 5;
  if (traits.size() == 1) return traits[0];
  std::string text = std::to_string(traits.size()) + " traits (";
  for (std::size_t k = 0; k < traits.size() && k < kNamed; ++k)
    text += (k == 0 ? "" : ", ") + traits[k];
  if (traits.size() > kNamed)
    text += " and " + std::to_string(traits.size() - kNamed) + " more";
  return text + ")";
}

// The summary: one row per trait with the notes of its numbers, then the
// notes that change what a row means and the advice after a stop.
std::string summary_text(const std::vector<TraitResult>& results) {
  std::ostringstream out;
  out << std::left << std::setw(14) << "trait" << std::right << std::setw(8) << "N"
      << std::setw(14) << "Mean" << std::setw(14) << "Var" << std::setw(10) << "SibCorr"
      << std::setw(8) << "pairs" << std::setw(9) << "flagged" << std::setw(10)
      << "outliers"
      << "\n";
  for (const TraitResult& r : results) {
    out << std::left << std::setw(14)
        << (r.page.row.screened.empty() ? r.trait : r.page.row.screened) << std::right;
    if (r.finished) {
      out << std::setw(8) << r.figures[0] << spaced(r.figures[1], 14)
          << spaced(r.figures[2], 14) << spaced(r.figures[3], 10) << std::setw(8)
          << r.pairs << std::setw(9) << r.flagged_pairs << std::setw(10) << r.outliers
          << "\n";
    } else {
      out << "  stopped: " << r.reason << "\n";
    }
    for (const std::string& note : r.page.row.notes) out << "    " << note << "\n";
  }
  for (const TraitResult& r : results)
    for (const std::string& note : r.notes)
      out << "note: " << r.trait << ": " << note << "\n";
  for (const auto& [next, traits] : shared_advice(results))
    out << "next: " << traits_named(traits) << ": " << next << "\n";
  return out.str();
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// summary.tsv and index.html in DIR, with the check of the first trait's
// converted file; with several traits, traits.tsv and persons.tsv too, and
// an earlier run's are removed otherwise. False with `error` when one
// cannot be written.
bool write_run_page(const RunRequest& request, const std::vector<TraitResult>& results,
                    const PersonView& persons, std::string& error) {
  trait::RunPage page;
  page.input = request.source.input == "-" ? shown_name("-") : request.source.input;
  page.command = request.command;
  std::vector<trait::SummaryRow> rows;
  for (const TraitResult& r : results) {
    trait::SummaryRow row = r.page.row;
    row.trait = r.trait;
    if (row.screened.empty()) row.screened = r.trait;
    row.finished = r.finished, row.reason = r.reason;
    if (r.finished) {
      row.n = r.figures[0], row.mean = r.figures[1], row.var = r.figures[2];
      row.sib_corr = r.figures[3];
    }
    row.pairs = r.pairs, row.flagged = r.flagged_pairs;
    row.outliers = r.outliers;
    row.taken_as_missing = r.taken_as_missing;
    // The warnings that change what the row means, and what to do after a
    // stop, stand in the summary as on the console.
    row.notes.insert(row.notes.end(), r.notes.begin(), r.notes.end());
    if (!r.next.empty()) row.notes.push_back("next: " + r.next);
    rows.push_back(row);
    if (page.check.empty() && !r.missing_code.empty() && &r == &results.front() &&
        fs::exists(fs::path(request.directory) / kPedigreeFile)) {
      const std::string pedigree = (fs::path(request.directory) / kPedigreeFile).string();
      CheckOptions options;
      options.source.input = pedigree;
      options.source.format = "ped";
      options.source.missing = {r.missing_code};
      page.check = trait::check_text(check_pedigree(options), pedigree);
    }
    page.traits.push_back(r.page);
    page.traits.back().row = row;
  }
  const fs::path directory(request.directory);
  const bool several = persons.traits() >= 2;
  if (several) {
    const std::size_t stopped = static_cast<std::size_t>(
        std::count_if(results.begin(), results.end(),
                      [](const TraitResult& r) { return !r.finished; }));
    page.study =
        std::to_string(persons.people()) + " people with a trait value in " +
        std::to_string(persons.families()) + " families; " +
        std::to_string(results.size() - stopped) + " traits screened" +
        (stopped == 0 ? std::string()
                      : ", " + std::to_string(stopped) + " stopped (the table says why)");
    page.discordant = persons.most_discordant(trait::kOpenList);
  }
  std::error_code ignored;
  if (!several)
    for (const char* file : {kTraitsFile, kPersonsFile})
      fs::remove(directory / file, ignored);
  if (trait::traits_apart(page))
    for (std::size_t t = 0; t < page.traits.size(); ++t) {
      // Each picture is taken from its folder as its page is written: a
      // thousand of them are not held at once.
      trait::PageTrait& shown = page.traits[t];
      if (results[t].finished && request.draw)
        shown.svg = read_file(directory / shown.folder / "pairs.svg");
      const bool written = write_text_file(directory / shown.folder / "index.html",
                                           trait::trait_page(page, t), error);
      shown.svg = std::string();
      if (!written) return false;
    }
  return write_text_file(directory / "summary.tsv", trait::summary_tsv(rows), error) &&
         write_text_file(directory / "index.html", trait::run_page(page), error) &&
         (!several ||
          (write_text_file(directory / kTraitsFile, trait::traits_tsv(rows), error) &&
           write_text_file(directory / kPersonsFile, persons.persons_tsv(), error)));
}

// The traits to screen: those asked for, or every one when asked, or the
// only one there is. Returns an exit status when there is nothing to screen.
int traits_to_screen(const RunRequest& request, std::vector<std::string>& traits,
                     std::string& stop) {
  traits = request.traits;
  if (!request.all_traits && !traits.empty()) return 0;
  std::vector<std::string> all;
  if (!trait_columns(request.source, request.preparation, all, stop)) return 1;
  if (!request.all_traits && all.size() > 1) {
    stop = "several trait columns; choose with --trait NAME or --all-traits:";
    for (const std::string& name : all) stop += " " + name;
    return 2;
  }
  for (const std::string& name : all)
    if (std::find(traits.begin(), traits.end(), name) == traits.end())
      traits.push_back(name);
  if (traits.empty()) {
    stop = request.source.input + ": no trait columns";
    return 1;
  }
  return 0;
}

// ", about 40 s left" once some traits are done, from their pace.
std::string time_left(std::chrono::steady_clock::time_point started, std::size_t done,
                      std::size_t total) {
  if (done == 0 || done >= total) return "";
  const double spent =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double left =
      spent / static_cast<double>(done) * static_cast<double>(total - done);
  if (left < 1.0) return "";
  const long rounded = std::lround(left);
  return ", about " +
         (rounded < 120 ? std::to_string(rounded) + " s"
                        : std::to_string((rounded + 30) / 60) + " min") +
         " left";
}

// The trait folder of each trait, "bmi" or "bmi_2" when two traits share a
// plain name, in the results folder's record as they are claimed.
std::string folder_name(const std::string& trait, std::set<std::string>& taken) {
  std::string name = plain_name(trait);
  for (int k = 2; taken.count(name); ++k)
    name = plain_name(trait) + "_" + std::to_string(k);
  taken.insert(name);
  return name;
}

// The results folder after a trait that cannot be prepared: as it was
// before the run, the folders the run made removed.
void undo_run(const fs::path& directory, bool made_directory,
              std::vector<fs::path> made) {
  std::error_code failed;
  if (made_directory) made = {directory};
  for (auto undo = made.rbegin(); undo != made.rend(); ++undo)
    fs::remove_all(*undo, failed);
}

// The study read once, its key and the first trait's converted pedigree
// written at the top of the results folder with the reading's log. False
// with `outcome.stop` when it cannot be read or written.
bool read_study(const RunRequest& request, const std::vector<std::string>& traits,
                Study& study, RunStudy& run, const RunSay& say, RunOutcome& outcome) {
  const fs::path directory(request.directory);
  std::string log;
  const auto logged = [&log](const ConversionMessage& message) {
    log += message_line(message) + "\n";
  };
  std::string error;
  if (!study.read(request.source, request.preparation, traits, logged, error)) {
    outcome.stop = error;
    outcome.status = study.summary().usage_error ? 2 : 1;
    return false;
  }
  const ConversionSummary& summary = study.summary();
  for (const KeyRow& row : study.key()) {
    run.key.push_back(KeyEntry{row.family, row.id, row.original_family, row.original_id,
                               summary.input_name, static_cast<long>(row.line)});
    run.sexes.push_back(row.sex);
  }
  run.by_number = std::make_unique<trait::KeyIndex>(run.key);
  // The first trait's converted pedigree stands beside the key: the file
  // pedscreen reads for it, and the one the page's check judges.
  TraitRecords first;
  std::string unconverted;
  const std::string key = key_path_for(kPedigreeFile);
  const bool converted = study.convert(0, first, unconverted);
  log += reading_totals(summary, key);
  if (converted)
    log += "wrote " + std::string(kPedigreeFile) + ": trait " + traits[0] +
           (first.summary.prepared.name == traits[0]
                ? std::string()
                : " as " + first.summary.prepared.name) +
           ", " + std::to_string(first.summary.missing) + " missing values written as " +
           first.summary.missing_code + "\n";
  if ((converted &&
       !study.write_pedigree(0, first, (directory / kPedigreeFile).string(), error)) ||
      !study.write_key((directory / key).string(), error) ||
      !write_text_file(directory / "convert.log", log, error)) {
    outcome.stop = error;
    outcome.status = 1;
    return false;
  }
  std::error_code ignored;
  if (!converted) fs::remove(directory / kPedigreeFile, ignored);
  std::vector<std::string> lost;
  if (summary.dropped > 0)
    lost.push_back(std::to_string(summary.dropped) + " records dropped");
  if (summary.unknown_sex) lost.push_back("some sex codes written as 0");
  if (summary.pheno_only > 0)
    lost.push_back(
        std::to_string(summary.pheno_only) +
        (summary.pheno_only == 1 ? " phenotype line names" : " phenotype lines name") +
        " nobody in the pedigree");
  if (!lost.empty()) {
    std::string told;
    for (const std::string& part : lost) told += (told.empty() ? "" : ", ") + part;
    say(told + "; see " + (directory / "convert.log").string());
  }
  return true;
}

// Screens each trait into its folder, two at a time where there are two
// cores, and takes each into the view across traits in the order of the
// traits; false with `outcome.stop` when the run stops short of its summary.
bool screen_traits(const RunRequest& request, const std::vector<std::string>& traits,
                   RunInput& record, RunProgress& progress, const RunSay& say,
                   RunOutcome& outcome, PersonView& persons) {
  const fs::path directory(request.directory);
  std::error_code failed;
  const bool made_directory = !fs::exists(directory, failed);
  fs::create_directories(directory, failed);
  std::vector<fs::path> made;  // removed again when a trait cannot be prepared
  std::set<std::string> taken = {kRunRecord,    kSummaryFile,  kTraitsFile,
                                 kPersonsFile,  kPedigreeFile, "pedigree.key",
                                 "convert.log", "summary.tsv", "index.html"};
  std::vector<std::string> folders;
  for (const std::string& trait : traits) {
    folders.push_back(folder_name(trait, taken));
    if (std::find(record.folders.begin(), record.folders.end(), folders.back()) ==
        record.folders.end())
      record.folders.push_back(folders.back());
    if (!fs::exists(directory / folders.back(), failed))
      made.push_back(directory / folders.back());
  }
  if (!write_run_record(directory, record, outcome.stop)) return false;
  progress.step("reading " + shown_name(request.source.input));
  Study study;
  RunStudy run{request, study, {}, {}, nullptr};
  if (!read_study(request, traits, study, run, say, outcome)) {
    undo_run(directory, made_directory, {});
    return false;
  }
  // Each trait is screened apart, its result kept until its turn.
  const std::size_t count = traits.size();
  std::vector<TraitResult> results(count);
  std::vector<char> done(count, 0);
  std::mutex mutex;
  std::condition_variable finished;
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  const auto work = [&] {
    analysis::RunMemory memory;
    for (std::size_t t; !stop && (t = next++) < count;) {
      TraitResult result = screen_trait(run, t, directory / folders[t], memory);
      const std::lock_guard<std::mutex> lock(mutex);
      results[t] = std::move(result);
      done[t] = 1;
      finished.notify_all();
    }
  };
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> workers;
  for (unsigned k = 1; k < cores && k < count; ++k) workers.emplace_back(work);
  std::thread own(work);
  const auto started = std::chrono::steady_clock::now();
  bool stopped = false;
  for (std::size_t t = 0; t < count && !stopped; ++t) {
    progress.step("trait " + std::to_string(t + 1) + " of " + std::to_string(count) +
                  " (" + traits[t] + ")" + time_left(started, t, count));
    {
      std::unique_lock<std::mutex> lock(mutex);
      finished.wait(lock, [&] { return done[t] != 0; });
    }
    TraitResult& result = results[t];
    result.page.folder = folders[t];
    for (const std::string& line : result.said) say(line);
    if (result.fatal) {
      outcome.stop = traits[t] + ": " + result.reason;
      stopped = true;
      break;
    }
    std::string unread;
    if (result.finished && !persons.add_trait(result, run.key, unread))
      say("pedscreen-prep run: " + traits[t] + ": left out of " + kPersonsFile + ": " +
          unread);
    // The values have served the view across traits; past one page, each
    // picture is read again from its folder when its page is written.
    std::vector<analysis::PedigreeRecord>().swap(result.records);
    if (count > trait::kTraitsOnOnePage) std::string().swap(result.page.svg);
  }
  stop = stopped;
  own.join();
  for (std::thread& worker : workers) worker.join();
  progress.done();
  if (stopped) {
    undo_run(directory, made_directory, made);
    return false;
  }
  outcome.results = std::move(results);
  return true;
}

}  // namespace

RunOutcome screen_run(const RunRequest& request, RunProgress& progress,
                      const RunSay& say) {
  RunOutcome outcome;
  std::vector<std::string> traits;
  if ((outcome.status = traits_to_screen(request, traits, outcome.stop))) return outcome;
  RunInput record;
  if (!claim_directory(request.directory,
                       run_input(request.source.input, request.source.pheno.empty()
                                                           ? request.source.dat
                                                           : request.source.pheno),
                       request.force, record, outcome.stop)) {
    outcome.status = 2;
    return outcome;
  }
  PersonView persons;
  if (!screen_traits(request, traits, record, progress, say, outcome, persons)) {
    if (outcome.status == 0) outcome.status = 1;
    return outcome;
  }
  // The summary also stays beside the results, notes and all.
  outcome.summary = summary_text(outcome.results);
  // A summary that cannot be kept is said, and the run does not end as if
  // all were written.
  std::string unwritten;
  const bool kept = write_text_file(fs::path(request.directory) / kSummaryFile,
                                    outcome.summary, unwritten) &&
                    write_run_page(request, outcome.results, persons, unwritten);
  if (!kept) say("pedscreen-prep run: " + unwritten);
  const bool all_finished = std::all_of(outcome.results.begin(), outcome.results.end(),
                                        [](const TraitResult& r) { return r.finished; });
  outcome.status = all_finished && kept ? 0 : 1;
  return outcome;
}

}  // namespace prep
