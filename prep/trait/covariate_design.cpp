// The design of a covariate adjustment: the intercept and one column per
// numeric covariate, one per level past the first of a category, over the
// records that have the trait and every covariate.
#include "prep/trait/covariate_design.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "prep/read/values.h"

namespace trait {
namespace {

// A covariate read: its numbers, or its level per record (-1 missing).
struct Column {
  bool numeric = true;
  std::vector<double> numbers;
  std::vector<int> level;
  std::vector<std::string> levels;  // in coding order; the first is the reference
};

std::string where(const std::vector<long>& lines, std::size_t record) {
  return record < lines.size() ? "line " + std::to_string(lines[record])
                               : "record " + std::to_string(record + 1);
}

// A number as the trait's numbers are read (a decimal comma allowed), and
// within the range of a 4-byte real as theirs are.
bool number_value(std::string_view text, double& value) {
  float ignored;
  const prep::NumberText kind = prep::number_of(text, ignored);
  if (kind != prep::NumberText::number && kind != prep::NumberText::decimal_comma)
    return false;
  return prep::double_of(text, value);
}

// Levels ordered by value when every level is a number, else as text.
void order_levels(Column& column, const std::vector<std::string>& texts,
                  const std::vector<bool>& present) {
  std::vector<std::string> levels;
  for (std::size_t r = 0; r < texts.size(); ++r)
    if (present[r]) levels.push_back(texts[r]);
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  bool all_numbers = true;
  std::map<std::string, double> values;
  for (const std::string& level : levels)
    all_numbers = all_numbers && number_value(level, values[level]);
  if (all_numbers)
    std::stable_sort(
        levels.begin(), levels.end(),
        [&values](const auto& a, const auto& b) { return values[a] < values[b]; });
  std::map<std::string, int> index;
  for (std::size_t k = 0; k < levels.size(); ++k) index[levels[k]] = static_cast<int>(k);
  column.levels = levels;
  column.level.assign(texts.size(), -1);
  for (std::size_t r = 0; r < texts.size(); ++r)
    if (present[r]) column.level[r] = index[texts[r]];
}

bool read_column(const Covariate& covariate, std::size_t records,
                 const std::vector<long>& lines, const std::vector<std::string>& missing,
                 Column& column, std::string& error) {
  const std::string& name = covariate.name;
  if (!covariate.numbers.empty() || covariate.texts.empty()) {
    if (covariate.numbers.size() != records) {
      error = "covariate " + name + " has " + std::to_string(covariate.numbers.size()) +
              " values for " + std::to_string(records) + " records";
      return false;
    }
    column.numeric = !covariate.factor;
    column.numbers = covariate.numbers;
    if (covariate.factor) {
      std::vector<std::string> texts(records);
      std::vector<bool> present(records);
      for (std::size_t r = 0; r < records; ++r) {
        present[r] = std::isfinite(covariate.numbers[r]);
        if (present[r]) {
          char buffer[32];
          std::snprintf(buffer, sizeof buffer, "%.17g", covariate.numbers[r]);
          texts[r] = buffer;
        }
      }
      order_levels(column, texts, present);
    }
    return true;
  }
  if (covariate.texts.size() != records) {
    error = "covariate " + name + " has " + std::to_string(covariate.texts.size()) +
            " values for " + std::to_string(records) + " records";
    return false;
  }
  const std::vector<std::string>& texts = covariate.texts;
  std::vector<bool> present(records);
  if (covariate.sex) {
    std::vector<std::string> codes(records);
    for (std::size_t r = 0; r < records; ++r) {
      const auto code = prep::sex_code(texts[r]);
      present[r] = code.has_value();
      if (code) codes[r] = std::to_string(*code);
    }
    column.numeric = false;
    order_levels(column, codes, present);
    return true;
  }
  column.numbers.assign(records, NAN);
  std::size_t numbers = 0, others = 0, first_other = records;
  for (std::size_t r = 0; r < records; ++r) {
    present[r] = !prep::is_missing(texts[r], missing);
    if (!present[r]) continue;
    if (number_value(texts[r], column.numbers[r])) {
      ++numbers;
    } else {
      ++others;
      if (first_other == records) first_other = r;
    }
  }
  if (covariate.factor || numbers <= others) {
    column.numeric = false;
    order_levels(column, texts, present);
    return true;
  }
  if (others > 0) {
    error = "covariate " + name + ", " + where(lines, first_other) + ": '" +
            texts[first_other] + "' is not a number (" + std::to_string(others) +
            " such values in a column of numbers; name it with --factor if its "
            "values are categories)";
    return false;
  }
  return true;
}

bool present_in(const Column& column, std::size_t r) {
  return column.numeric ? std::isfinite(column.numbers[r]) : column.level[r] >= 0;
}

}  // namespace

std::string name_list(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
    text += names[k];
  }
  return text;
}

namespace {

// The records with the trait and every covariate; those with the trait but
// without a covariate are set apart with the first one they lack.
void choose_rows(const std::vector<double>& trait,
                 const std::vector<Covariate>& covariates,
                 const std::vector<Column>& columns, Design& design) {
  for (std::size_t r = 0; r < trait.size(); ++r) {
    if (!std::isfinite(trait[r])) continue;
    std::size_t lacking = covariates.size();
    for (std::size_t c = 0; c < covariates.size() && lacking == covariates.size(); ++c)
      if (!present_in(columns[c], r)) lacking = c;
    if (lacking == covariates.size()) {
      design.rows.push_back(r);
    } else {
      design.lacking.push_back(r);
      design.lacking_covariate.push_back(covariates[lacking].name);
    }
  }
}

std::string constant_over_rows(const std::string& name, const Design& design) {
  return "covariate " + name + " is constant over the " +
         std::to_string(design.rows.size()) + " records with the trait";
}

// The terms of covariate c: itself when numeric, or one for each level of a
// category but its first (the reference) among the rows. False with `error`
// for a covariate that cannot be fitted.
bool add_terms(const Covariate& covariate, const Column& column, std::size_t c,
               const std::vector<long>& lines, Design& design, std::string& error) {
  const std::string& name = covariate.name;
  if (column.numeric) {
    bool constant = true;
    for (std::size_t r : design.rows)
      constant = constant && column.numbers[r] == column.numbers[design.rows.front()];
    if (constant && !design.rows.empty())
      return error = constant_over_rows(name, design), false;
    design.terms.push_back(name);
    design.source.push_back(c);
    return true;
  }
  std::vector<long> count(column.levels.size(), 0);
  std::vector<std::size_t> only(column.levels.size(), 0);
  for (std::size_t r : design.rows) ++count[column.level[r]], only[column.level[r]] = r;
  std::size_t used = 0;
  for (long n : count) used += n > 0;
  if (used == 1) return error = constant_over_rows(name, design), false;
  for (std::size_t k = 0; k < count.size(); ++k)
    if (count[k] == 1) {
      error = "covariate " + name + ": level " + column.levels[k] +
              " has a single record (" + where(lines, only[k]) +
              "), which its own term would fit exactly";
      return false;
    }
  bool reference = true;
  for (std::size_t k = 0; k < count.size(); ++k) {
    if (count[k] == 0) continue;  // a level only in records left out
    if (reference) {
      reference = false;
      continue;
    }
    design.terms.push_back(name + "=" + column.levels[k]);
    design.source.push_back(c);
  }
  return true;
}

// The design matrix over the rows: 1 for the intercept, a numeric
// covariate's value, 1 in the column of a record's level.
void fill_matrix(const std::vector<Covariate>& covariates,
                 const std::vector<Column>& columns,
                 const std::vector<std::size_t>& first_column, Design& design) {
  const std::size_t n = design.rows.size(), p = design.terms.size();
  design.x.resize(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(p));
  design.x.setZero();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t r = design.rows[i];
    const auto row = static_cast<Eigen::Index>(i);
    design.x(row, 0) = 1.0;
    for (std::size_t c = 0; c < covariates.size(); ++c) {
      const Column& column = columns[c];
      const auto at = static_cast<Eigen::Index>(first_column[c]);
      if (column.numeric) {
        design.x(row, at) = column.numbers[r];
        continue;
      }
      // The column of its level, when it is not the reference.
      const std::string term = covariates[c].name + "=" + column.levels[column.level[r]];
      for (auto k = at; k < static_cast<Eigen::Index>(p) && design.source[k] == c; ++k)
        if (design.terms[k] == term) design.x(row, k) = 1.0;
    }
  }
}

}  // namespace

bool build_design(const std::vector<double>& trait,
                  const std::vector<Covariate>& covariates,
                  const std::vector<long>& lines, const std::vector<std::string>& missing,
                  Design& design, std::string& error) {
  design = Design{};
  std::vector<Column> columns(covariates.size());
  for (std::size_t c = 0; c < covariates.size(); ++c)
    if (!read_column(covariates[c], trait.size(), lines, missing, columns[c], error))
      return false;
  choose_rows(trait, covariates, columns, design);
  design.terms.push_back("(intercept)");
  design.source.push_back(kIntercept);
  std::vector<std::size_t> first_column(covariates.size());
  for (std::size_t c = 0; c < covariates.size(); ++c) {
    first_column[c] = design.terms.size();
    if (!add_terms(covariates[c], columns[c], c, lines, design, error)) return false;
  }
  const std::size_t n = design.rows.size(), p = design.terms.size();
  if (n <= p) {
    error = std::to_string(n) +
            " records have the trait and every covariate, too few "
            "to fit " +
            std::to_string(p) + " terms";
    return false;
  }
  fill_matrix(covariates, columns, first_column, design);
  return true;
}

}  // namespace trait
