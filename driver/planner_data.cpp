/*
 * Reads a data file in the planner's order and stops at the first stage that fails, returning that
 * failure or the finished file as one alternative of PlannerData. The counts are checked against
 * the capacities, then by the reader's own check, then for the quota rule. Only after that are the
 * layout and values read.
 */
#include "driver/planner_data.h"

#include <fstream>
#include <utility>

namespace planner {
namespace {

CountsRefusal capacity_refusal(const datafile::Counts& counts) {
  // Both flags are set together, so a file over both capacities reports both.
  return CountsRefusal{counts.males > kMaxMales, counts.females > kMaxFemales, false};
}

}  // namespace

PlannerData read_planner_data(std::istream& in, const std::string& file_name) {
  datafile::DataFileReader reader(in, file_name);
  const datafile::Result<datafile::Counts> counts = reader.read_counts();
  if (!counts.ok()) return counts.error();
  const CountsRefusal beyond_capacity = capacity_refusal(counts.value());
  if (beyond_capacity.too_many_males || beyond_capacity.too_many_females) return beyond_capacity;
  if (auto error = datafile::check_counts(counts.value(), file_name)) return std::move(*error);
  // This runs after check_counts has passed the counts, so the male count used as divisor is at
  // least 1. For example, 7 females over 2 males leave 1 and are refused.
  if (counts.value().females % counts.value().males != 0) {
    return CountsRefusal{false, false, true};
  }
  const datafile::Result<datafile::Layout> layout = reader.choose_layout(counts.value());
  if (!layout.ok()) return layout.error();
  datafile::Result<datafile::DataFile> file = reader.read_values(counts.value(), layout.value());
  if (!file.ok()) return file.error();
  // The value is moved out of the result rather than copied.
  return std::move(file).value();
}

PlannerData read_planner_data_file(const std::string& path) {
  // The typed name serves both as the file system's name and as the name shown in messages.
  return read_planner_data_file(std::filesystem::path(path), path);
}

PlannerData read_planner_data_file(const std::filesystem::path& file, const std::string& path) {
  datafile::Result<std::ifstream> stream = datafile::open_data_file(file, path);
  if (!stream.ok()) return stream.error();
  return read_planner_data(stream.value(), path);
}

}  // namespace planner
