// kinship-table: writes the mating planner's data file from a pedigree.
#include "common/program_entry.h"
#include "kinship/kinship_table.h"

int main(int argc, char** argv) {
  return common::program_main(kinship::kinship_table_program(), argc, argv);
}
