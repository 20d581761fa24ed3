// outliers.txt: the outliers in the file's own ids, with their most
// extreme flagged pair.
#include "prep/results/outlier_rows.h"

#include <cstdio>
#include <map>
#include <utility>

namespace trait {
namespace {

// The value is formatted into a 48-byte buffer, so any longer result would be cut short.
std::string plain(double value, const char* format) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Which sib of the pair the screen names: with one pair in the sibship it
// cannot tell, and names both.
std::string which_sib(const OutlierRow& row) {
  return row.either ? "either" : "farther_from_mean";
}

}  // namespace

// For a (family, id) that appears twice, try_emplace keeps the first entry. The map stores
// pointers into `key`, so `key` must outlive the index.
KeyIndex::KeyIndex(const std::vector<prep::KeyEntry>& key) {
  by_person_.reserve(key.size());
  for (const prep::KeyEntry& entry : key)
    by_person_.try_emplace(prep::person_key(entry.family, entry.id), &entry);
}

const prep::KeyEntry* KeyIndex::find(long family, long id) const {
  const auto found = by_person_.find(prep::person_key(family, id));
  return found == by_person_.end() ? nullptr : found->second;
}

bool outlier_rows(const std::vector<std::pair<long, long>>& outliers,
                  const ReportPairs& pairs, const std::vector<prep::KeyEntry>& key,
                  std::vector<OutlierRow>& rows, std::string& error) {
  // This form builds a fresh index on each call.
  return outlier_rows(outliers, pairs, KeyIndex(key), rows, error);
}

bool outlier_rows(const std::vector<std::pair<long, long>>& outliers,
                  const ReportPairs& pairs, const KeyIndex& key,
                  std::vector<OutlierRow>& rows, std::string& error) {
  rows.clear();
  rows.reserve(outliers.size());
  for (const auto& [family, id] : outliers) {
    const prep::KeyEntry* const found = key.find(family, id);
    // The first outlier missing from the key stops the build. `rows` then holds the rows made
    // before it.
    if (!found) {
      error = "family " + std::to_string(family) + " individual " + std::to_string(id) +
              " is not in the key";
      return false;
    }
    OutlierRow row;
    row.family = found->original_family;
    row.individual = found->original_id;
    const ReportPair* extreme = nullptr;
    double value = 0;
    bool paired = false;
    // Every pair is scanned. The value comes from the last pair that names the person, and
    // `extreme` is the pair with the largest D2 above the threshold, the earlier pair winning a
    // tie.
    for (const ReportPair& pair : pairs.pairs) {
      if (pair.family != family || (pair.first != id && pair.second != id)) continue;
      value = pair.first == id ? pair.first_value : pair.second_value;
      paired = true;
      if (pair.d2 > pairs.threshold && (!extreme || pair.d2 > extreme->d2))
        extreme = &pair;
    }
    // An outlier that appears in no pair gets NA as its value.
    row.value = paired ? plain(value, "%.4g") : "NA";
    if (extreme) {
      const long sib = extreme->first == id ? extreme->second : extreme->first;
      const prep::KeyEntry* const other = key.find(family, sib);
      // A sib missing from the key is shown by its converted id.
      row.sib = other ? other->original_id : std::to_string(sib);
      row.d2 = extreme->d2;
      // As an example, a D2 of 12 with a threshold of 8 gives a ratio of 1.50. A threshold of zero
      // or below gives 0.
      row.ratio = pairs.threshold > 0 ? extreme->d2 / pairs.threshold : 0;
      row.either = extreme->only_pair;
    }
    rows.push_back(std::move(row));
  }
  return true;
}

std::string outliers_text(const std::vector<OutlierRow>& rows, const std::string& trait) {
  // The new column stands last: readers of the first six keep working.
  std::string text = "#FID IID " + trait + " sib D2 D2/threshold which_sib\n";
  for (const OutlierRow& row : rows) {
    text += row.family + " " + row.individual + " " + row.value;
    // A row with no flagged pair fills its last four columns with NA.
    if (row.sib.empty())
      text += " NA NA NA NA\n";
    else
      text += " " + row.sib + " " + plain(row.d2, "%.4g") + " " +
              plain(row.ratio, "%.2f") + " " + which_sib(row) + "\n";
  }
  return text;
}

}  // namespace trait
