// Any bytes as one of plan-matings' constraint files (the first byte picks
// which: male quotas, female matings or forbidden pairs) for a small herd of
// 3 males and 4 females. A refusal must describe itself without control
// bytes. Accepted constraints go on through the model, the solver and the
// backup analysis: a plan must keep them, and no plan must be explained as
// the fallback that every check passes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "matings/constraints.h"
#include "matings/infeasibility.h"
#include "matings/model.h"
#include "matings/solver.h"
#include "plan/backup.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using planner::fuzz::check;

void check_no_control_bytes(const std::string& message) {
  for (char c : message) {
    const auto u = static_cast<unsigned char>(c);
    check(u >= 0x20 && u != 0x7f, "a message holds a control byte");
  }
}

const std::vector<std::int32_t> kMales = {11, 12, 13};
const std::vector<std::int32_t> kFemales = {21, 22, 23, 24};
// Column by column, exact zeros and repeated values.
const std::vector<double> kKinship = {0, 0.25, 0.125, 0.25, 0, 0.125, 0.5, 0.5, 0, 0, 0.25, 0.125};

void check_plan(const plan::MatingModel& model, const plan::Plan& plan) {
  check(plan.size() == static_cast<std::size_t>(model.total_matings()), "a mating is missing");
  std::vector<int> load(3, 0);
  const std::vector<std::size_t> first = plan::first_matings(model);
  for (int f = 0; f < 4; ++f) {
    for (std::size_t s = first[static_cast<std::size_t>(f)];
         s < first[static_cast<std::size_t>(f) + 1]; ++s) {
      check(model.is_allowed(plan[s], f), "the plan uses a pair that is not allowed");
      if (s > first[static_cast<std::size_t>(f)]) check(plan[s - 1] < plan[s], "a male twice");
      ++load[static_cast<std::size_t>(plan[s])];
    }
  }
  for (int i = 0; i < 3; ++i) {
    check(load[static_cast<std::size_t>(i)] >= model.min_load[static_cast<std::size_t>(i)] &&
              load[static_cast<std::size_t>(i)] <= model.max_load[static_cast<std::size_t>(i)],
          "a male outside his range");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view file(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const matings::AnimalIndex animals(kMales, kFemales, nullptr, "herd.dat");
  matings::Requests requests;
  try {
    switch (bytes[0] % 3) {
      case 0:
        requests.male_ranges = matings::read_male_quotas(file, "q.csv", animals, 3);
        break;
      case 1:
        requests.matings = matings::read_female_matings(file, "m.csv", animals, 4);
        break;
      default:
        requests.forbidden = matings::read_forbidden_pairs(file, "f.csv", animals);
        break;
    }
  } catch (const matings::InputError& error) {
    check_no_control_bytes(matings::describe(error));
    return 0;
  }
  for (int m : requests.matings) {
    if (m > 3) return 0;  // the command refuses these before solving
  }
  const plan::MatingModel model = matings::build_model({3, 4, kKinship}, requests);
  if (model.total_matings() == 0) return 0;
  for (int i = 0; i < 3; ++i) {
    if (model.min_load[static_cast<std::size_t>(i)] > model.max_load[static_cast<std::size_t>(i)])
      return 0;
  }
  const matings::Solution solution = matings::solve(model);
  if (solution.outcome == matings::SolveOutcome::kInfeasible) {
    const matings::AnimalNames names{[](int i) { return std::to_string(11 + i); },
                                     [](int f) { return std::to_string(21 + f); }};
    const std::string why = matings::explain_infeasibility(
        model, names, matings::bound_origins(requests, model, "quotas.csv"));
    check(why.find("cannot all be met at once") == std::string::npos,
          "an infeasible model without its reason");
    return 0;
  }
  check(solution.outcome == matings::SolveOutcome::kOptimal, "the solver gave up");
  check_plan(model, solution.plan);
  const plan::PlanAnalysis analysis = plan::analyse_plan(model, solution.plan);
  check(analysis.plan_is_optimal, "the solver's plan is not optimal");
  return 0;
}
