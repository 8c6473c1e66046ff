/*
 * Reads the constraint tables and the command-line options into ranges and counts indexed by each
 * animal's place in the data file. Each table reader runs inside with_csv_errors, so a CsvError
 * from the reader leaves as an InputError. The reader builds a CsvReader, finds its columns by
 * header name through columns(), then walks the rows. For each row it resolves IDs through
 * AnimalIndex and records the line each animal first appears on, so a second listing is refused.
 * When an ID names no animal, AnimalIndex::slip adds a hint about the likely mistake.
 */
#include "matings/constraints.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/csv_reader.h"
#include "common/shown_bytes.h"

namespace matings {
namespace {

using common::CsvReader;

// The text as a message quotes it: control bytes as '?', a long one cut.
std::string quoted(std::string_view bytes) { return common::shown_bytes(bytes); }

// The whole text must be consumed: "12" gives 12, while "12a" stops at 'a' and gives nullopt. A
// leading '+' or a space is refused by from_chars, and a value beyond long long's range comes back
// as an error, so it too gives nullopt.
std::optional<long long> whole_number(std::string_view text) {
  long long value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

// The columns a constraint file must have, in the order given: the columns
// read (a byte that is not UTF-8 in any other is no error).
std::vector<std::size_t> columns(CsvReader& reader, std::initializer_list<std::string_view> names) {
  // The expected header is spelled out for the message: for {"male", "min", "max"} it reads
  // "male,min,max".
  std::vector<std::size_t> found;
  std::string header;
  for (std::string_view name : names) {
    if (!header.empty()) header += ',';
    header += name;
  }
  for (std::string_view name : names) {
    const std::optional<std::size_t> column = reader.find_column({name});
    if (!column) {
      throw InputError{
          reader.file_name(), 1,
          "the header has no column " + std::string(name) + " (expected " + header + ")"};
    }
    // The indices follow the order of `names`, so a caller's column[0] is the first name given.
    found.push_back(*column);
  }
  reader.read_columns(found);
  return found;
}

// A count of matings: a whole number of 0 or more, not above a billion.
int count(const CsvReader& reader, std::string_view field, const char* what,
          const char* or_else = "") {
  // The range 0 to a billion fits in an int, so the cast below keeps the value. For example "-1"
  // parses but fails the sign test, and "1e3" fails to parse because parsing stops at 'e'.
  const std::optional<long long> value = whole_number(field);
  if (!value || *value < 0 || *value > 1'000'000'000) {
    reader.fail(std::string(what) + " " + quoted(field) + " is not a whole number of 0 or more" +
                or_else);
  }
  return static_cast<int>(*value);
}

// "none" in a max column: no limit.
bool is_none(std::string_view field) {
  // OR-ing with 0x20 lowers only the ASCII capitals N, O and E for these positions, so "none",
  // "None" and "NONE" all match and nothing else does.
  return field.size() == 4 && (field[0] | 0x20) == 'n' && (field[1] | 0x20) == 'o' &&
         (field[2] | 0x20) == 'n' && (field[3] | 0x20) == 'e';
}

// The message names the data file and appends slip()'s hint, if any, for why the ID was not found.
int place_of_male(const CsvReader& reader, const AnimalIndex& animals, std::string_view id) {
  const std::optional<int> male = animals.male(id);
  if (!male) {
    reader.fail("male " + quoted(id) + " is not a male of " + animals.data_name() +
                animals.slip(id));
  }
  return *male;
}

int place_of_female(const CsvReader& reader, const AnimalIndex& animals, std::string_view id) {
  const std::optional<int> female = animals.female(id);
  if (!female) {
    reader.fail("female " + quoted(id) + " is not a female of " + animals.data_name() +
                animals.slip(id));
  }
  return *female;
}

// 2.76001E+14 or 2,76001E+14: a long number a spreadsheet shows, and saves,
// in scientific notation, its last digits lost.
bool is_scientific_notation(std::string_view text) {
  // The accepted shape is digits, then optionally '.' or ',' followed by digits, then 'E' or 'e',
  // an optional sign, and digits to the end. For example "2.76001E+14" and "2,76001e14" match,
  // while "276001", "E5" and "2E" do not.
  std::size_t at = 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > from;
  };
  if (!digits()) return false;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    ++at;
    if (!digits()) return false;
  }
  if (at >= text.size() || (text[at] != 'E' && text[at] != 'e')) return false;
  ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  return digits() && at == text.size();
}

// Refuses an animal listed a second time, naming the line of the first.
void check_first_listing(const CsvReader& reader, std::vector<long long>& listed_on, int place,
                         const char* kind, std::string_view id) {
  long long& first = listed_on[static_cast<std::size_t>(place)];
  if (first != 0) {
    reader.fail(std::string(kind) + " " + quoted(id) + " is listed twice (first on line " +
                std::to_string(first) + ")");
  }
  first = reader.line();
}

// Callers see a single error type because this turns a CsvError into an InputError with the same
// file, line and message. The return type is whatever `read` returns.
template <typename Read>
auto with_csv_errors(Read read) {
  try {
    return read();
  } catch (const common::CsvError& error) {
    throw InputError{error.file_name, error.line, error.message};
  }
}

}  // namespace

std::string describe(const InputError& error) {
  if (error.file_name.empty()) return error.message;
  if (error.line == 0) return error.file_name + ": " + error.message;
  return error.file_name + " line " + std::to_string(error.line) + ": " + error.message;
}

AnimalIndex::AnimalIndex(const std::vector<std::int32_t>& male_ids,
                         const std::vector<std::int32_t>& female_ids,
                         const std::unordered_map<std::int32_t, std::string>* map,
                         std::string data_name)
    : data_name_(std::move(data_name)), map_(map) {
  // With a map, at() throws std::out_of_range for a data ID the map lacks. Each name is pushed
  // before its place is recorded, so names and places share one numbering. With a repeated name,
  // emplace keeps the first place.
  auto name_of = [&](std::int32_t id) { return map ? map->at(id) : std::to_string(id); };
  for (std::size_t i = 0; i < male_ids.size(); ++i) {
    male_names_.push_back(name_of(male_ids[i]));
    male_place_.emplace(male_names_.back(), static_cast<int>(i));
  }
  for (std::size_t j = 0; j < female_ids.size(); ++j) {
    female_names_.push_back(name_of(female_ids[j]));
    female_place_.emplace(female_names_.back(), static_cast<int>(j));
  }
}

void AnimalIndex::set_map_beside(std::string map_name,
                                 const std::unordered_map<std::int32_t, std::string>& map) {
  // The map is inverted to studbook ID to planner ID, so slip() can recognise a studbook ID. A
  // repeated studbook ID keeps its first planner ID.
  map_beside_ = std::move(map_name);
  for (const auto& [planner, studbook] : map) studbook_beside_.emplace(studbook, planner);
}

// The scientific-notation hint is tried first. With a map (--ids), the only other hint is that the
// text is a planner ID found in the map. Without one, the hint is that the text is a studbook ID
// of the map beside the data file. For example, under --ids the text "1234", when 1234 is a
// planner ID, yields a hint that quotes its studbook ID.
std::string AnimalIndex::slip(std::string_view text) const {
  if (is_scientific_notation(text)) {
    return ": a spreadsheet shortened that ID to scientific notation, losing its last digits; "
           "format the ID column as text and enter the IDs again";
  }
  if (map_) {
    std::int32_t planner = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), planner);
    if (error == std::errc() && end == text.data() + text.size()) {
      if (const auto found = map_->find(planner); found != map_->end()) {
        return ": it is the planner ID of studbook animal " + quoted(found->second) +
               "; with --ids, constraint files use studbook IDs";
      }
    }
    return "";
  }
  if (studbook_beside_.contains(std::string(text))) {
    return ": it is a studbook ID of " + map_beside_ +
           ", the ID map beside the data file; constraint files in studbook IDs need --ids " +
           map_beside_;
  }
  return "";
}

std::optional<int> AnimalIndex::male(std::string_view text) const {
  // The place maps are keyed by std::string, so the lookup builds one from the view.
  const auto found = male_place_.find(std::string(text));
  if (found == male_place_.end()) return std::nullopt;
  return found->second;
}

std::optional<int> AnimalIndex::female(std::string_view text) const {
  const auto found = female_place_.find(std::string(text));
  if (found == female_place_.end()) return std::nullopt;
  return found->second;
}

// Males not listed keep nullopt. An empty min stays 0. An empty max sets default_max and leaves
// max unset. "none" leaves max unset with no flag. Any other value must be a count. For example
// "m1,3," gives min 3 with default_max, and "m1,3,2" is refused.
std::vector<std::optional<Range>> read_male_quotas(std::string_view bytes,
                                                   const std::string& file_name,
                                                   const AnimalIndex& animals, int males) {
  return with_csv_errors([&] {
    CsvReader reader(bytes, file_name);
    const std::vector<std::size_t> column = columns(reader, {"male", "min", "max"});
    std::vector<std::optional<Range>> ranges(static_cast<std::size_t>(males));
    std::vector<long long> listed_on(static_cast<std::size_t>(males), 0);
    std::vector<std::string> fields;
    while (reader.next_row(fields)) {
      const std::string& id = fields[column[0]];
      const int male = place_of_male(reader, animals, id);
      check_first_listing(reader, listed_on, male, "male", id);
      Range range;
      if (!fields[column[1]].empty()) range.min = count(reader, fields[column[1]], "min");
      const std::string& max = fields[column[2]];
      if (max.empty()) {
        range.default_max = true;
      } else if (!is_none(max)) {
        range.max = count(reader, max, "max", ", nor none (no limit)");
      }
      // Min is compared only with an explicit max; a default max is raised to min later, and none
      // has no limit.
      if (range.max && range.min > *range.max) {
        reader.fail("min " + std::to_string(range.min) + " is above max " +
                    std::to_string(*range.max) + " for male " + quoted(id));
      }
      ranges[static_cast<std::size_t>(male)] = range;
    }
    return ranges;
  });
}

// Every female starts at 1 mating, so only females with a different count need a row; 0 leaves her
// out.
std::vector<int> read_female_matings(std::string_view bytes, const std::string& file_name,
                                     const AnimalIndex& animals, int females) {
  return with_csv_errors([&] {
    CsvReader reader(bytes, file_name);
    const std::vector<std::size_t> column = columns(reader, {"female", "matings"});
    std::vector<int> matings(static_cast<std::size_t>(females), 1);
    std::vector<long long> listed_on(static_cast<std::size_t>(females), 0);
    std::vector<std::string> fields;
    while (reader.next_row(fields)) {
      const std::string& id = fields[column[0]];
      const int female = place_of_female(reader, animals, id);
      check_first_listing(reader, listed_on, female, "female", id);
      matings[static_cast<std::size_t>(female)] = count(reader, fields[column[1]], "matings");
    }
    return matings;
  });
}

// The id column may name either sex. The male lookup runs first, so an ID found in both sexes
// counts as a male. An unknown ID with 0 matings is passed over without error, and only a positive
// count for an unknown ID is refused.
ExactCounts read_exact_counts(std::string_view bytes, const std::string& file_name,
                              const AnimalIndex& animals, int males, int females) {
  return with_csv_errors([&] {
    CsvReader reader(bytes, file_name);
    const std::vector<std::size_t> column = columns(reader, {"id", "matings"});
    ExactCounts counts;
    counts.male_ranges.resize(static_cast<std::size_t>(males));
    counts.matings.assign(static_cast<std::size_t>(females), 0);
    std::vector<long long> male_on(static_cast<std::size_t>(males), 0);
    std::vector<long long> female_on(static_cast<std::size_t>(females), 0);
    std::vector<std::string> fields;
    while (reader.next_row(fields)) {
      const std::string& id = fields[column[0]];
      const int matings = count(reader, fields[column[1]], "matings");
      if (const std::optional<int> male = animals.male(id)) {
        check_first_listing(reader, male_on, *male, "male", id);
        // The range {n, n} pins the male's load to exactly his count; default_max is false because
        // the max is given.
        counts.male_ranges[static_cast<std::size_t>(*male)] = Range{matings, matings, false};
      } else if (const std::optional<int> female = animals.female(id)) {
        check_first_listing(reader, female_on, *female, "female", id);
        counts.matings[static_cast<std::size_t>(*female)] = matings;
      } else if (matings > 0) {
        reader.fail(quoted(id) + " has " + std::to_string(matings) +
                    " matings but is no animal of " + animals.data_name() + animals.slip(id));
      }
    }
    // An animal of the data file without a count: the table is of another season.
    for (const auto& [listed, kind] : {std::pair{&male_on, "male"}, {&female_on, "female"}}) {
      for (std::size_t k = 0; k < listed->size(); ++k) {
        if ((*listed)[k] != 0) continue;
        const std::string& name = kind[0] == 'm' ? animals.male_name(static_cast<int>(k))
                                                 : animals.female_name(static_cast<int>(k));
        throw InputError{file_name, 0,
                         "the " + std::string(kind) + " " + quoted(name) + " of " +
                             animals.data_name() + " has no row: every animal needs its matings"};
      }
    }
    return counts;
  });
}

// Unlike the other readers, this one keeps no record of first listings, so a repeated pair is
// simply appended again.
std::vector<std::pair<int, int>> read_forbidden_pairs(std::string_view bytes,
                                                      const std::string& file_name,
                                                      const AnimalIndex& animals) {
  return with_csv_errors([&] {
    CsvReader reader(bytes, file_name);
    const std::vector<std::size_t> column = columns(reader, {"male", "female"});
    std::vector<std::pair<int, int>> pairs;
    std::vector<std::string> fields;
    while (reader.next_row(fields)) {
      const int male = place_of_male(reader, animals, fields[column[0]]);
      const int female = place_of_female(reader, animals, fields[column[1]]);
      pairs.emplace_back(male, female);
    }
    return pairs;
  });
}

// Exactly one colon is required, and that is checked before either side is parsed, so "1:2:3" gets
// the format message. For example "2:" gives min 2 and no max, ":3" gives min 0 and max 3, ":"
// gives min 0 and no max, and "5:3" is refused as MIN above MAX.
Range parse_quota(std::string_view text) {
  const std::size_t colon = text.find(':');
  auto side = [&](std::string_view part) -> std::optional<int> {
    if (part.empty()) return std::nullopt;
    const std::optional<long long> value = whole_number(part);
    if (!value || *value < 0 || *value > 1'000'000'000) {
      throw InputError{
          {},
          0,
          "--quota " + quoted(text) + ": " + quoted(part) + " is not a whole number of 0 or more"};
    }
    return static_cast<int>(*value);
  };
  if (colon == std::string_view::npos || text.find(':', colon + 1) != std::string_view::npos) {
    throw InputError{
        {},
        0,
        "--quota " + quoted(text) + ": expected MIN:MAX (either may be empty, as in :3 or 2:)"};
  }
  Range range;
  range.min = side(text.substr(0, colon)).value_or(0);
  range.max = side(text.substr(colon + 1));
  if (range.max && range.min > *range.max) {
    throw InputError{{}, 0, "--quota " + quoted(text) + ": MIN is above MAX"};
  }
  return range;
}

// std::from_chars reads the number the same way in every locale. A text such as "inf" or "nan"
// parses but is refused by the isfinite test.
double parse_max_kinship(std::string_view text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end || !std::isfinite(value)) {
    throw InputError{
        {}, 0, "--max-kinship " + quoted(text) + ": expected a decimal number such as 0.25"};
  }
  return value;
}

}  // namespace matings
