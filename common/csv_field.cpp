/*
 * Quotes a field only when it needs it, so plain values are written exactly as they are.
 */
#include "common/csv_field.h"

namespace common {
namespace {

bool needs_quotes(std::string_view text, bool quote_edge_blanks) {
  if (text.find_first_of(",\"\r\n") != std::string_view::npos) return true;
  return quote_edge_blanks && !text.empty() && (text.front() == ' ' || text.back() == ' ');
}

}  // namespace

std::string csv_field(std::string_view text, bool quote_edge_blanks) {
  if (!needs_quotes(text, quote_edge_blanks)) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    // Each inner quote is doubled: a"b is written as "a""b".
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace common
