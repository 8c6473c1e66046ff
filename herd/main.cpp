// herd-report: the state of a herd from its pedigree. See herd-report(1).
#include "common/program_entry.h"
#include "herd/herd_report.h"

int main(int argc, char** argv) {
  return common::program_main(herd::herd_report_program(), argc, argv);
}
