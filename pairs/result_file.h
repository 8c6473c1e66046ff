// The planner's result file (its report), read back as a plan.
//
// The report holds three figure lines (the plan's mean kinship, the mean
// under random mating, the number of possible assignments), a line holding
// one blank, then per male a line with his ID followed by one line per
// female mated with him: the first after its label, the others indented by
// 15 blanks. The texts are the planner's Shift_JIS bytes; a report converted
// to UTF-8 is read as well. Lines end with a line feed, optionally after a
// carriage return; blank lines at the end are ignored. IDs may stand anywhere
// after their label, as long as nothing but blanks surrounds them.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace pairs {

struct ReportedAnimal {
  std::int32_t id = 0;
  long long line = 0;  // where the report names it, the first line being 1
};

struct ReportedMale {
  ReportedAnimal male;
  std::vector<ReportedAnimal> females;  // in the report's order
};

struct ReportedPlan {
  std::string mean_field;           // the mean as line 1 shows it, blanks removed
  std::string random_mean_field;    // the mean under random mating as line 2 shows it
  std::vector<ReportedMale> males;  // in the report's order
};

// A result file that cannot be read as a report: `line` is where the reading
// stopped (0 when the file as a whole failed), `message` says what is wrong.
struct ResultFileError {
  std::string file_name;
  long long line = 0;
  std::string message;
};

// Throws ResultFileError.
ReportedPlan read_result_file(const std::string& path);
ReportedPlan read_result_stream(std::istream& in, const std::string& file_name);

// "FILE line N: message" (or "FILE: message"), with the bytes of the file
// that are not printable ASCII shown as '?'.
std::string describe(const ResultFileError& error);

}  // namespace pairs
