// The data file as the planner takes it: the file's grammar (datafile/) with
// the planner's capacities and its quota rule on top. Writes nothing: the
// planner shows the outcome in its own words (driver/data_file.h), and
// plan-pairs refuses the same files in its own.
#pragma once

#include <filesystem>
#include <istream>
#include <string>
#include <variant>

#include "datafile/data_file.h"

namespace planner {

using datafile::KinshipData;

inline constexpr int kMaxMales = 100;
inline constexpr int kMaxFemales = 500;

// Counts that read well but that the planner refuses.
struct CountsRefusal {
  bool too_many_males = false;        // above kMaxMales
  bool too_many_females = false;      // above kMaxFemales
  bool females_not_multiple = false;  // counts within the capacities and at least 1, but
                                      // the female count no multiple of the male count
};

// The file as read (its data and the values its lines left unused), the
// reader's error, or the planner's refusal of the counts.
using PlannerData = std::variant<datafile::DataFile, datafile::DataFileError, CountsRefusal>;

// Reads in the planner's order: the counts; the capacities (both checked,
// before anything is allocated or counted); counts below 1; the quota rule;
// the line count and the layout; the values. Values left unused on a line
// are ignored. Only memory running out is thrown (std::bad_alloc).
PlannerData read_planner_data(std::istream& in, const std::string& file_name);
PlannerData read_planner_data_file(const std::string& path);
// The same for the file system's name `file` of the name `path` that the
// messages show.
PlannerData read_planner_data_file(const std::filesystem::path& file, const std::string& path);

}  // namespace planner
