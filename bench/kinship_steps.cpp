// The steps of a kinship table, each timed on its own: reading the pedigree
// file, parsing it, checking it, the kinship columns and the table's text.
// Shows which step takes the time and how each grows with the pedigree.
//
// usage: kinship_steps PEDIGREE MALES FEMALES
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "kinship/table_writer.h"
#include "pedigree/candidate_list.h"
#include "pedigree/checks.h"
#include "pedigree/kinship.h"
#include "pedigree/pedigree_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kinship_steps PEDIGREE MALES FEMALES\n");
    return 2;
  }
  using namespace kinship;
  try {
    Diagnostics diagnostics;
    auto start = Clock::now();
    const std::string bytes = read_whole_file(argv[1]);
    const double read_s = seconds_since(start);
    start = Clock::now();
    PedigreeTable rows = read_pedigree(bytes, argv[1], ReadOptions{}, diagnostics);
    const double parse_s = seconds_since(start);
    start = Clock::now();
    const Pedigree pedigree = check_pedigree(std::move(rows), diagnostics);
    const double check_s = seconds_since(start);
    const CandidateList males = read_candidate_file(argv[2]);
    const CandidateList females = read_candidate_file(argv[3]);
    const Candidates candidates =
        check_candidates(pedigree, males, females, SexCheck::kWarning, diagnostics);
    start = Clock::now();
    const KinshipTable table = compute_kinship(pedigree, candidates);
    const double kinship_s = seconds_since(start);
    std::vector<std::string> ids = males.ids;
    ids.insert(ids.end(), females.ids.begin(), females.ids.end());
    ids = planner_ids(ids);
    start = Clock::now();
    const LargeText text = table_text(table, ids);
    const double text_s = seconds_since(start);
    std::printf("%-10s %9s %9s %9s %9s %9s\n", "animals", "read_s", "parse_s", "check_s",
                "kinship_s", "text_s");
    std::printf("%-10d %9.3f %9.3f %9.3f %9.3f %9.3f\n", pedigree.size(), read_s, parse_s, check_s,
                kinship_s, text_s);
    return text.empty() ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kinship_steps: %s\n", error.what());
    return 1;
  }
}
