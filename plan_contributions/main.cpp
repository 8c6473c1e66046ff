// plan-contributions: the optimum number of matings of every candidate. See
// plan-contributions(1).
#include "common/program_entry.h"
#include "plan_contributions/plan_contributions.h"

int main(int argc, char** argv) {
  return common::program_main(plan_contributions::plan_contributions_program(), argc, argv);
}
