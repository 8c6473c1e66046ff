// The peer of kinship-table's passes: the tabular method, the whole
// relationship matrix of the candidates and their ancestors held dense
// (a(i, j) = (a(sire_i, j) + a(dam_i, j)) / 2, a(i, i) = 1 + a(sire_i, dam_i) / 2,
// parents first). Times it and the passes on the same candidates and counts
// the pairs where the two differ (none: both are exact). Only where the
// matrix fits in MAX_MB megabytes; otherwise says so.
//
// usage: dense_kinship PEDIGREE MALES FEMALES [MAX_MB]   (MAX_MB 512 by default)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "pedigree/candidate_list.h"
#include "pedigree/checks.h"
#include "pedigree/kinship.h"
#include "pedigree/parents_first.h"
#include "pedigree/pedigree_reader.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The relationship matrix of `order` (parents first), row-major, n x n.
std::vector<double> dense_relationship(const kinship::Pedigree& pedigree,
                                       const std::vector<std::int32_t>& order,
                                       const std::vector<std::int32_t>& position) {
  const std::size_t n = order.size();
  std::vector<double> a(n * n, 0.0);
  const auto at = [&](std::size_t i, std::size_t j) -> double& { return a[i * n + j]; };
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t s = pedigree.sire[order[i]], d = pedigree.dam[order[i]];
    const std::int64_t si = s < 0 ? -1 : position[s], di = d < 0 ? -1 : position[d];
    for (std::size_t j = 0; j < i; ++j) {
      const double from_sire = si < 0 ? 0.0 : at(si, j);
      const double from_dam = di < 0 ? 0.0 : at(di, j);
      at(i, j) = at(j, i) = (from_sire + from_dam) * 0.5;
    }
    at(i, i) = 1.0 + (si < 0 || di < 0 ? 0.0 : at(si, di) * 0.5);
  }
  return a;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: dense_kinship PEDIGREE MALES FEMALES [MAX_MB]\n");
    return 2;
  }
  using namespace kinship;
  const double max_mb = argc == 5 ? std::atof(argv[4]) : 512.0;
  try {
    Diagnostics diagnostics;
    const Pedigree pedigree =
        check_pedigree(read_pedigree_file(argv[1], ReadOptions{}, diagnostics), diagnostics);
    const CandidateList males = read_candidate_file(argv[2]);
    const CandidateList females = read_candidate_file(argv[3]);
    const Candidates candidates =
        check_candidates(pedigree, males, females, SexCheck::kWarning, diagnostics);
    std::vector<std::int32_t> starts = candidates.males;
    starts.insert(starts.end(), candidates.females.begin(), candidates.females.end());
    const std::vector<std::int32_t> order = parents_first(pedigree, starts);
    const double mb = static_cast<double>(order.size()) * order.size() * 8 / (1 << 20);
    std::printf("%-10s %9s %10s %9s %9s %9s\n", "animals", "ancestry", "dense_MB", "dense_s",
                "passes_s", "differ");
    if (mb > max_mb) {
      std::printf("%-10d %9zu %10.0f %9s %9s %9s\n", pedigree.size(), order.size(), mb, "no room",
                  "-", "-");
      return 0;
    }
    std::vector<std::int32_t> position(pedigree.size(), -1);
    for (std::size_t i = 0; i < order.size(); ++i) position[order[i]] = static_cast<int>(i);
    auto start = Clock::now();
    const std::vector<double> a = dense_relationship(pedigree, order, position);
    const double dense_s = seconds_since(start);
    start = Clock::now();
    const KinshipTable table = compute_kinship(pedigree, candidates);
    const double passes_s = seconds_since(start);
    long long differ = 0;
    for (std::size_t m = 0; m < candidates.males.size(); ++m) {
      for (std::size_t f = 0; f < candidates.females.size(); ++f) {
        const double dense =
            a[static_cast<std::size_t>(position[candidates.males[m]]) * order.size() +
              position[candidates.females[f]]] *
            0.5;
        differ += dense != table.kinship[m * candidates.females.size() + f];
      }
    }
    std::printf("%-10d %9zu %10.0f %9.3f %9.3f %9lld\n", pedigree.size(), order.size(), mb, dense_s,
                passes_s, differ);
    return differ == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "dense_kinship: %s\n", error.what());
    return 1;
  }
}
