/*
 * Builds an IdKey, a map from a renumbered fam and id to the original ids, by passing a row taker
 * to the shared key reader. The optional filter limits which rows are stored. A duplicate among
 * the stored rows ends the reading with an error.
 */
#include "plot/id_key.h"

#include "outlier_report/key_reader.h"

namespace plot {

const OriginalIds* IdKey::find(std::string_view fam, std::string_view id) const {
  const auto found = by_number.find({std::string(fam), std::string(id)});
  return found == by_number.end() ? nullptr : &found->second;
}

namespace {

// Keeps the rows `wanted` lets through; a person listed twice is no key's.
outlier_report::KeyRowTaker keeper(IdKey& key, const KeyFilter* wanted) {
  // The taker refers to `key` and is used only during the read call, while `key` is alive.
  return [&key, wanted](const outlier_report::KeyRow& row) -> std::string {
    std::pair<std::string, std::string> number_pair{row.fam, row.id};
    // Rows the filter leaves out are skipped before the duplicate check, so only kept rows can
    // collide.
    if (wanted && !wanted->count(number_pair)) return "";
    const auto [at, added] = key.by_number.try_emplace(
        std::move(number_pair),
        OriginalIds{std::string(row.orig_fam), std::string(row.orig_id)});
    // try_emplace leaves the first entry in place; the returned reason stops reading at the
    // repeated line.
    if (!added)
      return "fam " + std::string(row.fam) + ", id " + std::string(row.id) +
             " is listed twice";
    return "";
  };
}

}  // namespace

bool read_id_key(std::string_view text, IdKey& key, std::string& error,
                 const KeyFilter* wanted) {
  // The key is reset first, so a failed read leaves only the rows stored before the failure.
  key = IdKey{};
  return outlier_report::read_key_text(text, keeper(key, wanted), error);
}

bool read_id_key_file(const std::string& path, IdKey& key, std::string& error,
                      const KeyFilter* wanted) {
  key = IdKey{};
  return outlier_report::read_key_file(path, keeper(key, wanted), error);
}

}  // namespace plot
