// One field of a CSV row as the programs write them (RFC 4180 quoting).
#pragma once

#include <string>
#include <string_view>

namespace common {

// The field as it is, or in double quotes with each quote inside doubled when
// it holds a comma, a quote, a carriage return or a line feed. With
// `quote_edge_blanks`, also when it begins or ends with a blank, which many
// readers would otherwise trim.
std::string csv_field(std::string_view text, bool quote_edge_blanks = false);

}  // namespace common
