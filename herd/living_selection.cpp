/*
 * Chooses the living animals from the pedigree rows by a column's value, a birth year, or both, in
 * file order with their lines. When no row qualifies, the error counts the rows meeting each
 * condition and shows what the column and the birth years hold, so the user can see which
 * condition matched nothing. described gives the same rule in words for the page.
 */
#include "herd/living_selection.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <utility>

#include "common/counted.h"

namespace herd {
namespace {

// Only spaces and tabs count as blanks.
std::string_view without_blanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A field holds the value in any case, blanks around either left out (a
// quoted "alive " is alive).
bool holds(std::string_view field, std::string_view value) {
  field = without_blanks(field);
  value = without_blanks(value);
  // Compared byte by byte without case; the cast to unsigned char keeps tolower defined for bytes
  // above 127. "Alive " holds "alive".
  return field.size() == value.size() &&
         std::equal(field.begin(), field.end(), value.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The values most often held in the chosen column, as a breeder would look
// for the right one: "'0' (1065 rows), '1' (251 rows)".
std::string values_held(const kinship::PedigreeTable& table) {
  constexpr std::size_t kShown = 5;
  std::map<std::string, long long> count;
  for (const kinship::PedigreeRow& row : table.rows) ++count[row.kept];
  // The map gives the values in text order, and the stable sort by count keeps that order among
  // equal counts; with 7 values, 5 are named and the other 2 are counted.
  std::vector<std::pair<std::string, long long>> values(count.begin(), count.end());
  std::stable_sort(values.begin(), values.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string text;
  for (std::size_t k = 0; k < values.size() && k < kShown; ++k) {
    if (!text.empty()) text += ", ";
    text += kinship::shown(values[k].first) + " (" + common::counted(values[k].second, "row") + ")";
  }
  if (values.size() > kShown) {
    text +=
        " and " + common::counted(static_cast<long long>(values.size() - kShown), "other value");
  }
  return text;
}

// The birth years the rows hold: "from 1964 to 2016, 3 rows without one".
std::string years_held(const kinship::PedigreeTable& table) {
  int first = kinship::kNoYear, last = kinship::kNoYear;
  long long without = 0;
  for (const kinship::PedigreeRow& row : table.rows) {
    // Rows without a year are counted apart and take no part in the range.
    if (row.born == kinship::kNoYear) {
      ++without;
      continue;
    }
    first = first == kinship::kNoYear ? row.born : std::min(first, row.born);
    last = std::max(last, row.born);
  }
  if (first == kinship::kNoYear) return "no row has a birth year";
  std::string text = "birth years from " + std::to_string(first) + " to " + std::to_string(last);
  if (without > 0) text += ", " + common::counted(without, "row") + " without one";
  return text;
}

std::string column_condition(const LivingRule& rule) {
  return rule.column + " = " + kinship::shown(rule.value);
}

std::string born_condition(const LivingRule& rule) {
  return "born " + std::to_string(*rule.born_from) + " or later";
}

// Why no row was taken, with what the rows held.
std::string nothing_taken(const kinship::PedigreeTable& table, const LivingRule& rule,
                          long long by_column, long long by_year) {
  std::string text = table.file_name + ": no living animal: of its " +
                     common::counted(static_cast<long long>(table.rows.size()), "row") + ", ";
  // With both conditions, each count is given separately: "120 with target = '1', 40 born 2008 or
  // later and none both" shows that neither condition failed alone.
  const bool both = !rule.column.empty() && rule.born_from;
  if (both) {
    text += std::to_string(by_column) + " with " + column_condition(rule) + ", " +
            std::to_string(by_year) + " " + born_condition(rule) + " and none both";
  } else {
    text +=
        "none " + (rule.column.empty() ? born_condition(rule) : "with " + column_condition(rule));
  }
  if (!rule.column.empty())
    text += "; column " + kinship::shown(rule.column) + " holds " + values_held(table);
  if (rule.born_from) text += "; " + years_held(table);
  return text;
}

}  // namespace

std::string described(const LivingRule& rule) {
  std::string text;
  if (!rule.column.empty()) text = column_condition(rule);
  // The two conditions are joined by ", " when both are set, giving "target = '1', born 2008 or
  // later".
  if (rule.born_from) text += (text.empty() ? "" : ", ") + born_condition(rule);
  return text;
}

kinship::CandidateList select_living(const kinship::PedigreeTable& table, const LivingRule& rule,
                                     std::vector<std::string>& errors) {
  kinship::CandidateList list;
  list.file_name = table.file_name;
  // --born-from on a table without a birth column returns an empty list at once, with an error
  // pointing to the header line.
  if (rule.born_from && !table.has_born) {
    errors.push_back(table.file_name +
                     ":1: no birth column for --born-from (a header named born, birth, dob, yob, "
                     "year...; or name it with --born-column)");
    return list;
  }
  long long by_column = 0, by_year = 0;
  for (const kinship::PedigreeRow& row : table.rows) {
    // A condition not set counts as met, so its count equals the row count; both counts serve only
    // the error text.
    const bool column_holds = rule.column.empty() || holds(row.kept, rule.value);
    const bool born_then =
        !rule.born_from || (row.born != kinship::kNoYear && row.born >= *rule.born_from);
    by_column += column_holds;
    by_year += born_then;
    if (!column_holds || !born_then) continue;
    list.ids.push_back(row.id);
    list.lines.push_back(row.line);
  }
  if (list.ids.empty()) errors.push_back(nothing_taken(table, rule, by_column, by_year));
  return list;
}

}  // namespace herd
