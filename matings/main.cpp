// plan-matings: the exact least-kinship plan under a herd's constraints, with
// each mating's backup. See plan-matings(1).
#include "common/program_entry.h"
#include "matings/plan_matings.h"

int main(int argc, char** argv) {
  return common::program_main(matings::plan_matings_program(), argc, argv);
}
