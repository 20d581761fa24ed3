// Splitting lines into fields, and the form of a file.
#include "prep/read/fields.h"

namespace prep {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

char separator_byte(Separator separator) {
  switch (separator) {
    case Separator::comma:
      return ',';
    case Separator::tab:
      return '\t';
    case Separator::semicolon:
      return ';';
    case Separator::blanks:
      break;
  }
  return ' ';
}

// Separators outside quotes on a line.
std::size_t count_separators(std::string_view line, char separator) {
  std::size_t count = 0;
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (!quoted && c == separator) ++count;
  }
  return count;
}

// A quoted field from line[k] (the opening quote): its text goes to `text`,
// made single in `scratch` when it holds doubled quotes. k ends past the
// closing quote; false when there is none.
bool take_quoted(std::string_view line, std::size_t& k, std::string& scratch,
                 std::string_view& text) {
  const std::size_t start = ++k;
  bool doubled = false;
  while (k < line.size()) {
    if (line[k] == '"') {
      if (k + 1 < line.size() && line[k + 1] == '"') {
        doubled = true;
        k += 2;
        continue;
      }
      break;
    }
    ++k;
  }
  if (k >= line.size()) return false;
  text = line.substr(start, k - start);
  ++k;
  if (doubled) {
    const std::size_t at = scratch.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
      scratch.push_back(text[i]);
      if (text[i] == '"') ++i;
    }
    // The scratch was reserved for the whole line: it never moves.
    text = std::string_view(scratch).substr(at);
  }
  return true;
}

bool comma_separates(std::string_view line, std::size_t k) {
  return line[k] == ',' && (k + 1 == line.size() || is_blank(line[k + 1]));
}

SplitFault split_blanks(std::string_view line, SplitLine& out, std::size_t& column) {
  const std::size_t n = line.size();
  std::size_t k = 0;
  const auto skip_blanks = [&] {
    while (k < n && is_blank(line[k])) ++k;
  };
  skip_blanks();
  while (k < n) {
    if (out.fields.size() >= kMostFields)
      return column = k + 1, SplitFault::too_many_fields;
    Field field;
    if (line[k] == '"') {
      column = k + 1;
      if (!take_quoted(line, k, out.scratch, field.text))
        return SplitFault::unclosed_quote;
      field.quoted = true;
      if (k < n && !is_blank(line[k]) && line[k] != ',')
        return column = k + 1, SplitFault::text_after_quote;
    } else {
      const std::size_t start = k;
      while (k < n && !is_blank(line[k]) && !comma_separates(line, k)) ++k;
      field.text = line.substr(start, k - start);
    }
    out.fields.push_back(field);
    // The separator: blanks with at most one comma among them; a second
    // comma stands for an empty field.
    skip_blanks();
    if (k < n && line[k] == ',') {
      ++k;
      skip_blanks();
      while (k < n && line[k] == ',') {
        out.fields.push_back(Field{});
        ++k;
        skip_blanks();
      }
    }
  }
  return SplitFault::none;
}

SplitFault split_on(std::string_view line, char separator, SplitLine& out,
                    std::size_t& column) {
  const std::size_t n = line.size();
  // Blanks around a field are trimmed; a tab is never trimmed where it separates.
  const auto trims = [separator](char c) { return is_blank(c) && c != separator; };
  std::size_t k = 0;
  for (;;) {
    if (out.fields.size() >= kMostFields)
      return column = k + 1, SplitFault::too_many_fields;
    while (k < n && trims(line[k])) ++k;
    Field field;
    if (k < n && line[k] == '"') {
      column = k + 1;
      if (!take_quoted(line, k, out.scratch, field.text))
        return SplitFault::unclosed_quote;
      field.quoted = true;
      while (k < n && trims(line[k])) ++k;
      if (k < n && line[k] != separator)
        return column = k + 1, SplitFault::text_after_quote;
    } else {
      const std::size_t start = k;
      while (k < n && line[k] != separator) ++k;
      std::size_t end = k;
      while (end > start && trims(line[end - 1])) --end;
      field.text = line.substr(start, end - start);
    }
    out.fields.push_back(field);
    if (k >= n) break;
    ++k;  // the separator
  }
  return SplitFault::none;
}

}  // namespace

const char* split_reason(SplitFault fault) {
  switch (fault) {
    case SplitFault::unclosed_quote:
      return "quote not closed on this line";
    case SplitFault::text_after_quote:
      return "text after a closing quote";
    case SplitFault::too_many_fields:
      return "more than 100000 fields";
    case SplitFault::none:
      break;
  }
  return "";
}

Separator separator_of(Form form) {
  switch (form) {
    case Form::csv:
      return Separator::comma;
    case Form::tsv:
      return Separator::tab;
    case Form::semicolon:
      return Separator::semicolon;
    case Form::ped:
    case Form::fam:
      break;
  }
  return Separator::blanks;
}

const char* form_name(Form form) {
  switch (form) {
    case Form::ped:
      return "pedscreen layout";
    case Form::csv:
      return "CSV";
    case Form::tsv:
      return "TSV";
    case Form::semicolon:
      return "semicolon-separated";
    case Form::fam:
      return ".fam";
  }
  return "table";
}

bool form_named(std::string_view name, Form& form) {
  static constexpr struct {
    std::string_view name;
    Form form;
  } kNames[] = {{"ped", Form::ped},
                {"csv", Form::csv},
                {"tsv", Form::tsv},
                {"semicolon", Form::semicolon},
                {"fam", Form::fam}};
  for (const auto& entry : kNames)
    if (entry.name == name) return form = entry.form, true;
  return false;
}

Form recognise_form(std::string_view line) {
  if (count_separators(line, '\t') >= 4 && line.find("\t\t") == std::string_view::npos)
    return Form::tsv;
  if (count_separators(line, ';') >= 4) return Form::semicolon;
  if (count_separators(line, ',') >= 4) return Form::csv;
  return Form::ped;
}

SplitFault split_line(std::string_view line, Separator separator, SplitLine& out,
                      std::size_t& column) {
  out.fields.clear();
  out.scratch.clear();
  out.scratch.reserve(line.size());
  column = 0;
  if (separator == Separator::blanks) return split_blanks(line, out, column);
  // A line of blanks only holds no field.
  if (line.find_first_not_of(" \t\r") == std::string_view::npos) return SplitFault::none;
  return split_on(line, separator_byte(separator), out, column);
}

}  // namespace prep
