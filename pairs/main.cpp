// plan-pairs: the planner's plan as a table of pairs with each female's backup
// male and the cost of a forced change. See plan-pairs(1).
#include "common/program_entry.h"
#include "pairs/plan_pairs.h"

int main(int argc, char** argv) {
  return common::program_main(pairs::plan_pairs_program(), argc, argv);
}
