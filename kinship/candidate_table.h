// The candidates of a season from a table another companion wrote, read by
// its header's column names so that added columns change nothing:
//   a ranking (herd-report's ranked CSV: rank, id, sex, known_ancestry...):
//     its males and its females in rank order (equal ranks in file order),
//     without those of known ancestry at or below a minimum, never complete
//     (pedigree/set_apart.h; herd-report ranks them after all others: their
//     low mean kinship only reflects missing ancestors), optionally only the
//     first N males and M females;
//   contributions (plan-contributions' CSV: id, sex, matings...): the
//     animals with matings, males and females by the sex column, in file
//     order.
// A file with both a rank and a matings column is taken as contributions.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pedigree/candidate_list.h"

namespace kinship {

enum class CandidateSource {
  kRanking,        // a rank column: herd-report's ranked CSV
  kContributions,  // a matings column: plan-contributions' CSV
};

struct CandidateChoice {
  std::optional<std::size_t> first_males, first_females;  // of a ranking; all without
  double min_known_ancestry = 0.5;                        // of a ranking; 0 takes every animal
};

struct ChosenCandidates {
  CandidateSource source = CandidateSource::kRanking;
  CandidateList males, females;  // each ID with its line in the file
  // What was left out and why, each "file: ..." as a warning shows it.
  std::vector<std::string> notes;
};

// Throws InputError (with the file and line) for a table that is neither, a
// value that is not a number where one is read, an animal with matings but
// no sex male or female, and first_males or first_females on contributions.
ChosenCandidates read_candidate_table(std::string_view bytes, const std::string& file_name,
                                      const CandidateChoice& choice);

// The same from the file at `path`.
ChosenCandidates read_candidate_table_file(const std::string& path, const CandidateChoice& choice);

}  // namespace kinship
