// Any bytes as a planner report, read back and checked against the report
// example's data (males 101 and 102, females 201 to 204). A refusal must
// describe itself in printable ASCII. An accepted report must be a plan of
// the data, and its analysis must give every female a backup male other than
// her own, with no plan without a pair better than the best plan.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "pairs/analysis.h"
#include "pairs/plan_check.h"
#include "pairs/result_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using planner::fuzz::check;

datafile::KinshipData example_data() {
  datafile::KinshipData data;
  data.males = 2;
  data.females = 4;
  data.male_ids = {101, 102};
  data.female_ids = {201, 202, 203, 204};
  // Column by column: (101, 201), (102, 201), (101, 202), ...
  data.kinship = {0, 0.25, 0.25, 0, 0.125, 0.5, 0.5, 0.125};
  return data;
}

void check_printable(const std::string& message) {
  for (char c : message) {
    const auto u = static_cast<unsigned char>(c);
    check(u >= 0x20 && u < 0x7f, "a message holds a byte that is not printable ASCII");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static const datafile::KinshipData data = example_data();
  std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
  pairs::CheckedPlan plan;
  try {
    const pairs::ReportedPlan report = pairs::read_result_stream(in, "fuzz.txt");
    plan = pairs::check_plan(report, data, "fuzz.txt", "fuzz.dat");
  } catch (const pairs::ResultFileError& error) {
    check_printable(pairs::describe(error));
    return 0;
  }
  check(plan.pairs.size() == 4, "an accepted plan does not pair every female");
  std::vector<int> per_male(2, 0);
  for (int male : plan.male_of_female) {
    check(male == 0 || male == 1, "an accepted plan names a male that does not exist");
    ++per_male[static_cast<std::size_t>(male)];
  }
  check(per_male[0] == 2 && per_male[1] == 2, "an accepted plan breaks a quota");

  const plan::PlanAnalysis analysis = pairs::analyse_plan(data, plan.male_of_female);
  check(analysis.best_mean == 0.0625, "the least mean of the example is not 0.0625");
  for (std::size_t f = 0; f < 4; ++f) {
    const plan::Backup& backup = analysis.backups[f];
    check(backup.male >= 0 && backup.male != plan.male_of_female[f],
          "a backup male is missing or the planned male");
    check(analysis.plan_mean + backup.increase >= analysis.best_mean,
          "a plan without a pair is better than the best plan");
  }
  return 0;
}
