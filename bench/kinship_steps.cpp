// The steps of a kinship table, each timed on its own: reading the pedigree
// file, parsing it, checking it, the kinship columns and the table's text.
// Shows which step takes the time and how each grows with the pedigree: the
// wall seconds of each, then (after a slash) its processor seconds, all
// threads together, which a loaded machine changes less.
//
// usage: kinship_steps PEDIGREE MALES FEMALES
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "kinship/table_writer.h"
#include "pedigree/candidate_list.h"
#include "pedigree/checks.h"
#include "pedigree/kinship.h"
#include "pedigree/pedigree_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

// A moment by the wall clock and by the processor time of the process.
struct Moment {
  Clock::time_point wall = Clock::now();
  std::clock_t cpu = std::clock();
};

// "wall/cpu" seconds since `start`.
std::string seconds_since(const Moment& start) {
  const Moment now;
  char text[48];
  std::snprintf(text, sizeof text, "%.3f/%.3f",
                std::chrono::duration<double>(now.wall - start.wall).count(),
                static_cast<double>(now.cpu - start.cpu) / CLOCKS_PER_SEC);
  return text;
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
    Moment start;
    const std::string bytes = read_whole_file(argv[1]);
    const std::string read_s = seconds_since(start);
    start = Moment();
    PedigreeTable rows = read_pedigree(bytes, argv[1], ReadOptions{}, diagnostics);
    const std::string parse_s = seconds_since(start);
    start = Moment();
    const Pedigree pedigree = check_pedigree(std::move(rows), diagnostics);
    const std::string check_s = seconds_since(start);
    const CandidateList males = read_candidate_file(argv[2]);
    const CandidateList females = read_candidate_file(argv[3]);
    const Candidates candidates =
        check_candidates(pedigree, males, females, SexCheck::kWarning, diagnostics);
    start = Moment();
    const KinshipTable table = compute_kinship(pedigree, candidates);
    const std::string kinship_s = seconds_since(start);
    std::vector<std::string> ids = males.ids;
    ids.insert(ids.end(), females.ids.begin(), females.ids.end());
    ids = planner_ids(ids);
    start = Moment();
    const LargeText text = table_text(table, ids);
    const std::string text_s = seconds_since(start);
    std::printf("%-10s %12s %12s %12s %12s %12s\n", "animals", "read_s", "parse_s", "check_s",
                "kinship_s", "text_s");
    std::printf("%-10d %12s %12s %12s %12s %12s\n", pedigree.size(), read_s.c_str(),
                parse_s.c_str(), check_s.c_str(), kinship_s.c_str(), text_s.c_str());
    return text.empty() ? 1 : 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kinship_steps: %s\n", error.what());
    return 1;
  }
}
