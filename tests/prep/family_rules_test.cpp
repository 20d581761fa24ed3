// check's family rules against pedscreen's own: on random pedigrees, the sib
// pairs check counts are those pedscreen forms, and check calls a file a
// structure stop exactly when pedscreen's structure checks find an error.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "analysis/sib_pairs.h"
#include "analysis/structure_checks.h"
#include "prep/checker/families.h"
#include "tests/analysis/random_pedigree.h"

namespace {

using analysis::PedigreeRecord;
using analysis::test_support::kRandomMissingCode;

struct CheckVerdict {
  std::uint64_t pairs = 0;
  bool structure_stop = false;
};

CheckVerdict judge_with_check(const std::vector<PedigreeRecord>& rows) {
  prep::FamilyBook book(rows.size());
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const PedigreeRecord& r = rows[k];
    book.add(
        {r.fam, r.id, r.fa, r.mo, r.sex, k + 2, r.trait != kRandomMissingCode, r.trait});
  }
  prep::Messages messages(0);
  CheckVerdict verdict;
  verdict.pairs = book.finish(messages).pairs_formed;
  // Sex codes, parents of the wrong sex and persons listed twice stop pedscreen.
  for (const prep::CheckFinding& finding : messages.findings())
    verdict.structure_stop =
        verdict.structure_stop ||
        finding.words.find("pedscreen stops on") != std::string::npos;
  return verdict;
}

TEST(FamilyRules, CheckAgreesWithPedscreenOnRandomPedigrees) {
  for (const analysis::test_support::RandomShape& shape :
       {analysis::test_support::RandomShape{}, analysis::test_support::kLargeShape}) {
    std::mt19937 rng(20261212);
    for (int round = 0; round < 300; ++round) {
      std::vector<PedigreeRecord> rows =
          analysis::test_support::random_pedigree(rng, shape);
      // Individual 0 is the code of an unknown parent, never a person.
      for (PedigreeRecord& r : rows)
        if (r.id == 0) r.id = shape.max_id + 1;
      SCOPED_TRACE(round);
      const auto n = static_cast<std::int32_t>(rows.size());
      std::vector<analysis::SibPair> pairs(rows.size() * rows.size() + 1);
      const analysis::PairFormation formed =
          analysis::form_sib_pairs(rows.data(), n, kRandomMissingCode, pairs.data(),
                                   static_cast<std::int32_t>(pairs.size()));
      const std::int32_t errors = analysis::check_structure(
          rows.data(), n, [](const analysis::StructureError&) {});
      const CheckVerdict verdict = judge_with_check(rows);
      EXPECT_EQ(verdict.pairs, static_cast<std::uint64_t>(formed.pair_count));
      EXPECT_EQ(verdict.structure_stop, errors > 0);
    }
  }
}

}  // namespace
