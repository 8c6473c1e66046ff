// Whether a reported plan is a plan of a data file: its males those of the
// file in file order, each with his quota of females, and every female of the
// file exactly once.
#pragma once

#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "pairs/result_file.h"

namespace pairs {

struct Pair {
  int male = 0;    // 0-based, in data-file order
  int female = 0;  // 0-based, in data-file order
};

struct CheckedPlan {
  std::vector<Pair> pairs;          // in the report's order
  std::vector<int> male_of_female;  // per female in data-file order, 0-based
};

// Throws ResultFileError (naming the result file and the line that does not
// fit, or line 0 for an animal the report leaves out). Male and female IDs
// must be unique in the data file: a plan by IDs could not tell two alike
// apart (the error then names the data file). Males are matched by their place: the
// report lists them in file order.
CheckedPlan check_plan(const ReportedPlan& report, const datafile::KinshipData& data,
                       const std::string& result_name, const std::string& data_name);

}  // namespace pairs
