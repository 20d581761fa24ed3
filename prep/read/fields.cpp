// Splitting lines into fields, and the form of a file.
#include "prep/read/blanks.h"
#include "prep/read/fields.h"

#include <cstring>

namespace prep {
namespace {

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
[[gnu::always_inline]] inline bool take_quoted(std::string_view line, std::size_t& k,
                                               std::string& scratch,
                                               std::string_view& text) {
  const std::size_t start = ++k;
  bool doubled = false;
  for (;;) {
    const void* quote =
        k < line.size() ? std::memchr(line.data() + k, '"', line.size() - k) : nullptr;
    if (!quote) return false;
    k = static_cast<std::size_t>(static_cast<const char*>(quote) - line.data());
    if (k + 1 < line.size() && line[k + 1] == '"') {
      doubled = true;
      k += 2;
      continue;
    }
    break;
  }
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

// `every_comma`: every comma separates, as for pedscreen's reader, not only
// one that touches a blank.
SplitFault split_blanks(std::string_view line, SplitLine& out, std::size_t& column,
                        bool every_comma) {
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
      while (k < n && !is_blank(line[k]) &&
             !(every_comma ? line[k] == ',' : comma_separates(line, k)))
        ++k;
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
  // Scanned by pointer, field by field: a CSV of a whole study passes here
  // once for every line, and a call or an index check per byte would be
  // most of the reading's time.
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  // Blanks around a field are trimmed; a tab is never trimmed where it separates.
  const bool tab_separates = separator == '\t';
  const auto trims = [tab_separates](char c) {
    return c == ' ' || c == '\r' || (c == '\t' && !tab_separates);
  };
  const auto at = [begin](const char* p) {
    return static_cast<std::size_t>(p - begin) + 1;
  };
  std::vector<Field>& fields = out.fields;
  const char* p = begin;
  for (;;) {
    if (fields.size() >= kMostFields) return column = at(p), SplitFault::too_many_fields;
    while (p != end && trims(*p)) ++p;
    if (p != end && *p == '"') {
      column = at(p);
      std::size_t k = static_cast<std::size_t>(p - begin);
      std::string_view text;
      if (!take_quoted(line, k, out.scratch, text)) return SplitFault::unclosed_quote;
      p = begin + k;
      while (p != end && trims(*p)) ++p;
      if (p != end && *p != separator)
        return column = at(p), SplitFault::text_after_quote;
      fields.push_back(Field{text, true});
    } else {
      const char* const start = p;
      while (p != end && *p != separator) ++p;
      const char* last = p;
      while (last != start && trims(last[-1])) --last;
      fields.push_back(
          Field{std::string_view(start, static_cast<std::size_t>(last - start)), false});
    }
    if (p == end) break;
    ++p;  // the separator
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

Form recognise_form(std::string_view line, std::size_t columns) {
  const std::size_t separators = columns - 1;
  if (count_separators(line, '\t') >= separators &&
      line.find("\t\t") == std::string_view::npos)
    return Form::tsv;
  if (count_separators(line, ';') >= separators) return Form::semicolon;
  if (count_separators(line, ',') >= separators) return Form::csv;
  return Form::ped;
}

SplitFault split_line(std::string_view line, Separator separator, SplitLine& out,
                      std::size_t& column) {
  out.fields.clear();
  out.scratch.clear();
  out.scratch.reserve(line.size());
  column = 0;
  if (separator == Separator::blanks) return split_blanks(line, out, column, false);
  // A line of blanks only holds no field.
  if (is_blank_text(line)) return SplitFault::none;
  return split_on(line, separator_byte(separator), out, column);
}

SplitFault split_as_pedscreen(std::string_view line, SplitLine& out,
                              std::size_t& column) {
  out.fields.clear();
  out.scratch.clear();
  out.scratch.reserve(line.size());
  column = 0;
  return split_blanks(line, out, column, true);
}

}  // namespace prep
