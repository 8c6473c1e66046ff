// Any bytes as a data file, run on through the model, the solver and the
// report whenever the reader accepts them. The report must show a real plan:
// every female with one male, every male with his quota; for groups small
// enough to try every plan, one of the least total kinship. A solver stop
// is not caught and so aborts the process, which the fuzzer reports as a
// finding: the mating model always has a plan.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "driver/console.h"
#include "driver/data_file.h"
#include "driver/model.h"
#include "driver/report.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using planner::KinshipData;
using planner::fuzz::check;

// Beyond this many females trying every plan takes too long per input.
constexpr int kMaxFemalesTried = 8;
// Larger groups take too long to solve per input under the sanitizers; the
// gazelle example (20 x 100) still fits.
constexpr int kMaxPairsSolved = 2000;

// The least total kinship over every plan, females handed out one by one to
// each male that still has room.
double best_total(const KinshipData& data, std::vector<int>& room, int female, double total) {
  if (female > data.females) return total;
  double best = std::numeric_limits<double>::infinity();
  for (int i = 1; i <= data.males; ++i) {
    if (room[static_cast<std::size_t>(i - 1)] == 0) continue;
    --room[static_cast<std::size_t>(i - 1)];
    best = std::fmin(best, best_total(data, room, female + 1, total + data.k(i, female)));
    ++room[static_cast<std::size_t>(i - 1)];
  }
  return best;
}

void check_plan(const KinshipData& data, std::span<const double> x) {
  const int quota = data.females / data.males;
  std::vector<int> mates(static_cast<std::size_t>(data.males), 0);
  double total = 0.0;
  double largest = 0.0;
  for (int j = 1; j <= data.females; ++j) {
    int males_of_female = 0;
    for (int i = 1; i <= data.males; ++i) {
      const double v = x[static_cast<std::size_t>(i - 1) * data.females + (j - 1)];
      check(v == 0.0 || v == 1.0, "a pair variable is neither exactly 0 nor exactly 1");
      if (v != 1.0) continue;
      ++males_of_female;
      ++mates[static_cast<std::size_t>(i - 1)];
      total += data.k(i, j);
    }
    check(males_of_female == 1, "a female is not mated with exactly one male");
  }
  for (int m : mates) check(m == quota, "a male does not receive his quota");
  if (data.females > kMaxFemalesTried) return;

  for (double k : data.kinship) largest = std::fmax(largest, std::fabs(k));
  std::vector<int> room(static_cast<std::size_t>(data.males), quota);
  const double best = best_total(data, room, 1, 0.0);
  if (!std::isfinite(best) || !std::isfinite(total)) return;
  // The solver takes reduced costs within its zero tolerance (1e-8) as zero,
  // so each of the NF mated pairs may cost up to that much more than in the
  // best plan; rounding adds a part relative to the size of the values.
  const double slack = data.females * (1e-8 + 1e-12 * largest);
  check(total <= best + slack, "the plan is not one of least total kinship");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream screen;
  KinshipData kinship;
  try {
    kinship = planner::read_data_stream(in, "fuzz.dat", screen);
  } catch (const planner::RunStopped&) {
    return 0;
  }
  if (kinship.males * kinship.females > kMaxPairsSolved) return 0;

  planner::MatingModel model = planner::build_mating_model(kinship);
  const std::span<const double> x = planner::solve_mating_model(model, screen);
  check(x.size() == static_cast<std::size_t>(kinship.males * kinship.females), "solution size");
  check_plan(kinship, x);

  const std::vector<std::string> lines = planner::report_lines(kinship, x);
  // Three figures, an empty line, then one line per male and one per female.
  check(lines.size() == 4u + static_cast<std::size_t>(kinship.males + kinship.females),
        "the report does not list every male and every female once");
  return 0;
}
