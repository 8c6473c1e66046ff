// What a breeder asks of the plan beyond the kinship table, read from the
// command line and the constraint files, with the animals resolved to their
// places in the data file.
//
// Constraint files are tables read as every table of the companions is
// (common/csv_reader.h), with a header row:
//   male quotas     male,min,max      empty min 0, empty max the default
//                                     maximum (raised to min), none no limit
//   female matings  female,matings    0 leaves her out this season
//   forbidden pairs male,female       those pairs are never used
// Columns are found by their header names; others are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace matings {

// An input that does not fit: `line` 0 when no line is concerned (a
// command-line value), `file_name` empty for a command-line value.
struct InputError {
  std::string file_name;
  long long line = 0;
  std::string message;
};

// "FILE line N: message", "FILE: message" or the message alone.
std::string describe(const InputError& error);

// A range of matings; no maximum means no limit.
struct Range {
  int min = 0;
  std::optional<int> max;
  // A male's row with an empty max: the default maximum (--quota's or the
  // even split's), raised to his min where that is higher; `max` is unset.
  bool default_max = false;
};

// Finds animals by the IDs the files use: the data file's IDs, or with an ID
// map the studbook IDs it gives them.
class AnimalIndex {
 public:
  // `map`: planner ID -> studbook ID, or null to use the data file's IDs.
  // The data file's IDs must be unique within each sex.
  AnimalIndex(const std::vector<std::int32_t>& male_ids,
              const std::vector<std::int32_t>& female_ids,
              const std::unordered_map<std::int32_t, std::string>* map, std::string data_name);

  // The 0-based place of the male or female named by `text`, or nullopt.
  std::optional<int> male(std::string_view text) const;
  std::optional<int> female(std::string_view text) const;
  // How the files name the animal at a place.
  const std::string& male_name(int male) const {
    return male_names_[static_cast<std::size_t>(male)];
  }
  const std::string& female_name(int female) const {
    return female_names_[static_cast<std::size_t>(female)];
  }
  // "a male of herd.dat" and the like, for messages.
  const std::string& data_name() const { return data_name_; }

  // Without --ids: the studbook IDs of the ID map beside the data file, so
  // that a constraint file written in them can be told what to add.
  void set_map_beside(std::string map_name,
                      const std::unordered_map<std::int32_t, std::string>& map);

  // Why `text` names no animal of that sex, when the likely slip is known:
  // a planner ID with --ids, a studbook ID without it, an ID a spreadsheet
  // shortened to scientific notation. Empty otherwise.
  std::string slip(std::string_view text) const;

 private:
  std::vector<std::string> male_names_, female_names_;
  std::unordered_map<std::string, int> male_place_, female_place_;
  std::string data_name_;
  const std::unordered_map<std::int32_t, std::string>* map_ = nullptr;
  std::string map_beside_;
  std::unordered_map<std::string, std::int32_t> studbook_beside_;
};

// The male quotas file: per male his own range, nullopt for those not listed.
std::vector<std::optional<Range>> read_male_quotas(std::string_view bytes,
                                                   const std::string& file_name,
                                                   const AnimalIndex& animals, int males);
// The female matings file: per female her number of matings, 1 where not listed.
std::vector<int> read_female_matings(std::string_view bytes, const std::string& file_name,
                                     const AnimalIndex& animals, int females);
// The matings of each animal from plan-contributions' table (columns id and
// matings, any others ignored), as exact counts: each male's range is his
// count alone, each female's matings hers. Every animal of the data file
// needs a row; a row with matings above 0 names an animal of the data file.
struct ExactCounts {
  std::vector<std::optional<Range>> male_ranges;  // per male, {n, n}
  std::vector<int> matings;                       // per female
};
ExactCounts read_exact_counts(std::string_view bytes, const std::string& file_name,
                              const AnimalIndex& animals, int males, int females);

// The forbidden pairs file: (male, female) places; a pair may repeat.
std::vector<std::pair<int, int>> read_forbidden_pairs(std::string_view bytes,
                                                      const std::string& file_name,
                                                      const AnimalIndex& animals);

// "--quota MIN:MAX", either side may be empty. InputError when malformed.
Range parse_quota(std::string_view text);
// "--max-kinship X": a finite decimal number. InputError when malformed.
double parse_max_kinship(std::string_view text);

}  // namespace matings
