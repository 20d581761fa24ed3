// outliers.txt: one outlier a line, FID IID first in the file's own ids, as
// PLINK's --remove reads them; after a header line that starts with '#',
// the trait value, the sib of the outlier's most extreme flagged pair, that
// pair's D2 and D2 over the threshold, and which sib of it the screen names:
// the one farther from the mean, or either, when the pair is the only one
// of its sibship and both sibs are listed.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "prep/results/report_findings.h"
#include "prep/results/report_pairs.h"

namespace trait {

struct OutlierRow {
  std::string family, individual;  // the file's own ids
  std::string value;               // as the report prints it, in plain digits
  std::string sib;                 // empty when no flagged pair names the outlier
  double d2 = 0, ratio = 0;
  // The pair is the only one of its sibship: either sib may be the one in
  // error, and both are listed.
  bool either = false;
};

// The key's entries by converted family and individual, the first of each;
// made once for every trait of a run.
class KeyIndex {
 public:
  explicit KeyIndex(const std::vector<prep::KeyEntry>& key);  // which must outlive it
  const prep::KeyEntry* find(long family, long id) const;     // null when not in the key

 private:
  std::unordered_map<std::uint64_t, const prep::KeyEntry*> by_person_;
};

// The outliers (converted fam, id, in the report's order) in the key's ids.
// False with `error` for an outlier the key lacks.
bool outlier_rows(const std::vector<std::pair<long, long>>& outliers,
                  const ReportPairs& pairs, const std::vector<prep::KeyEntry>& key,
                  std::vector<OutlierRow>& rows, std::string& error);
bool outlier_rows(const std::vector<std::pair<long, long>>& outliers,
                  const ReportPairs& pairs, const KeyIndex& key,
                  std::vector<OutlierRow>& rows, std::string& error);

// The file's text; `trait` names the value column.
std::string outliers_text(const std::vector<OutlierRow>& rows, const std::string& trait);

}  // namespace trait
