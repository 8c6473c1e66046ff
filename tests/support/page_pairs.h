// The pairs a plan's page marks (elements with data-male and data-female)
// and the pairs of its CSV, each as "male,female", sorted: a test compares
// the two.
#pragma once

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace planner::testing {

// Each start tag of `dom` (quoted attribute values may hold '>'), in order:
// a scan, as a regular expression would recurse too deep on a page of
// megabytes.
template <typename Visit>
void for_each_tag(const std::string& dom, Visit visit) {
  for (std::size_t at = dom.find('<'); at != std::string::npos; at = dom.find('<', at + 1)) {
    std::size_t end = at + 1;
    char quote = 0;
    for (; end < dom.size(); ++end) {
      const char c = dom[end];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    visit(std::string_view(dom).substr(at, end - at));
    at = end;
  }
}

// The value of attribute `name` in `tag`, or nothing.
inline std::optional<std::string> attribute(std::string_view tag, const std::string& name) {
  const std::string key = ' ' + name + "=\"";
  const std::size_t at = tag.find(key);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t start = at + key.size();
  return std::string(tag.substr(start, tag.find('"', start) - start));
}

// Every element that carries both attributes.
inline std::vector<std::string> marked_pairs(const std::string& dom) {
  std::vector<std::string> pairs;
  for_each_tag(dom, [&](std::string_view tag) {
    const auto male = attribute(tag, "data-male");
    const auto female = attribute(tag, "data-female");
    if (male && female) pairs.push_back(*male + ',' + *female);
  });
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

// How many elements carry data-male or data-female at all.
inline std::size_t elements_with_ids(const std::string& dom) {
  std::size_t count = 0;
  for_each_tag(dom, [&](std::string_view tag) {
    if (attribute(tag, "data-male") || attribute(tag, "data-female")) ++count;
  });
  return count;
}

// The first two fields of every row after the header (IDs without commas or
// quotes).
inline std::vector<std::string> csv_pairs(const std::string& csv) {
  std::vector<std::string> pairs;
  std::istringstream rows(csv.substr(csv.find('\n') + 1));
  for (std::string row; std::getline(rows, row);) {
    const std::size_t first = row.find(',');
    pairs.push_back(row.substr(0, row.find(',', first + 1)));
  }
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

}  // namespace planner::testing
