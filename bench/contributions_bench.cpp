// Times the contribution solver on a generated pedigree: its last
// generation (the animals of its two latest birth years) as candidates,
// M matings, at most `female max` per female and `male max` per male, and a
// breeding value generated down the pedigree as merit (half the parents'
// mean plus a Mendelian draw, fixed seed). Prints one line per run: the mode,
// the sizes, the seconds of each step (reading, set-up of the product, the
// continuous optimum and integer plan together) and the plan's figures.
//
// usage: contributions_bench PEDIGREE.csv MODE [M [MALE_MAX [FEMALE_MAX]]]
//   MODE: least (least mean kinship), bound (most merit with theta at most
//   that of random mating), ne50 (most merit at NE = 50), dense (the least
//   mean kinship from the dense kinship matrix of the candidates, for
//   comparison; give a candidate count as M to take the last ones only).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "contributions/plan.h"
#include "pedigree/checks.h"
#include "pedigree/parents_first.h"
#include "pedigree/pedigree_reader.h"
#include "pedigree/relationship_product.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::int32_t> last_generation(const kinship::Pedigree& pedigree) {
  int last = 0;
  for (int year : pedigree.born) last = std::max(last, year);
  std::vector<std::int32_t> animals;
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    if (pedigree.born[a] >= last - 1) animals.push_back(a);
  }
  return animals;
}

// A breeding value per animal: founders N(0, 1), offspring the parents'
// mean plus N(0, 1/2).
std::vector<double> breeding_values(const kinship::Pedigree& pedigree) {
  std::vector<std::int32_t> all(pedigree.size());
  for (std::int32_t a = 0; a < pedigree.size(); ++a) all[a] = a;
  std::mt19937_64 random(20261215);
  std::normal_distribution<double> normal(0.0, 1.0);
  std::vector<double> value(pedigree.size(), 0.0);
  for (std::int32_t a : kinship::parents_first(pedigree, all)) {
    const std::int32_t s = pedigree.sire[a], d = pedigree.dam[a];
    if (s < 0 && d < 0) {
      value[a] = normal(random);
    } else {
      value[a] = 0.5 * ((s >= 0 ? value[s] : 0.0) + (d >= 0 ? value[d] : 0.0)) +
                 std::sqrt(0.5) * normal(random);
    }
  }
  return value;
}

// The candidates' kinship as one dense matrix, every column by the passes.
class DenseKinship final : public contributions::KinshipProduct {
 public:
  explicit DenseKinship(const kinship::RelationshipProduct& product)
      : n_(product.size()), f_(n_ * n_) {
    std::vector<double> unit(n_, 0.0), column(n_);
    for (std::size_t j = 0; j < n_; ++j) {
      unit[j] = 1.0;
      product.kinship_times(unit, column);
      unit[j] = 0.0;
      for (std::size_t i = 0; i < n_; ++i) f_[i * n_ + j] = column[i];
    }
  }
  std::size_t size() const override { return n_; }
  void apply(std::span<const double> x, std::span<double> out) const override {
    for (std::size_t i = 0; i < n_; ++i) {
      double s = 0.0;
      const double* row = f_.data() + i * n_;
      for (std::size_t j = 0; j < n_; ++j) s += row[j] * x[j];
      out[i] = s;
    }
  }

 private:
  std::size_t n_;
  std::vector<double> f_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: contributions_bench PEDIGREE.csv least|bound|ne50|dense [M [MALE_MAX "
                 "[FEMALE_MAX]]]\n");
    return 2;
  }
  const std::string mode = argv[2];
  const std::int64_t matings = argc > 3 ? std::atoll(argv[3]) : 5000;
  const std::int64_t male_max = argc > 4 ? std::atoll(argv[4]) : 50;
  const std::int64_t female_max = argc > 5 ? std::atoll(argv[5]) : 1;
  try {
    const Clock::time_point start = Clock::now();
    kinship::Diagnostics diagnostics;
    const kinship::Pedigree pedigree =
        kinship::check_pedigree(kinship::read_pedigree_file(argv[1], {}, diagnostics), diagnostics);
    std::vector<std::int32_t> candidates = last_generation(pedigree);
    const double read_s = seconds_since(start);

    const Clock::time_point set_up = Clock::now();
    const std::vector<double> value = breeding_values(pedigree);
    contributions::Problem problem;
    if (mode == "dense") {
      // The last `matings` candidates of the generation, 2 matings per place.
      candidates.erase(candidates.begin(),
                       candidates.end() - std::min<std::size_t>(candidates.size(), matings));
    }
    std::int64_t males = 0;
    for (std::int32_t a : candidates) {
      const bool male = pedigree.sex[a] == kinship::Sex::kMale;
      males += male;
      problem.group.push_back(male ? 0 : 1);
      problem.min.push_back(0);
      problem.max.push_back(male ? male_max : female_max);
      problem.merit.push_back(value[a]);
    }
    const std::int64_t season =
        mode == "dense" ? static_cast<std::int64_t>(candidates.size()) / 4 : matings;
    if (mode == "dense") {
      for (std::int64_t& m : problem.max) m = season;
    }
    problem.total = {season, season};
    const kinship::RelationshipProduct product(pedigree, candidates);
    const double set_up_s = seconds_since(set_up);

    const Clock::time_point solve = Clock::now();
    contributions::Plan plan;
    std::int64_t members = product.members();
    if (mode == "least") {
      problem.merit.clear();
      plan = contributions::plan_contributions(problem, contributions::PedigreeKinship(product));
    } else if (mode == "bound" || mode == "ne50") {
      if (mode == "ne50") {
        problem.ne = 50;
      } else {
        // No more kinship than random mating.
        problem.max_kinship = 0;
        contributions::Problem random = problem;
        random.merit.clear();
        random.max_kinship.reset();
        std::vector<double> c(candidates.size()), fc(candidates.size());
        for (std::size_t i = 0; i < c.size(); ++i) {
          c[i] = 0.5 / static_cast<double>(problem.group[i] == 0
                                               ? males
                                               : static_cast<std::int64_t>(c.size()) - males);
        }
        product.kinship_times(c, fc);
        double theta = 0;
        for (std::size_t i = 0; i < c.size(); ++i) theta += c[i] * fc[i];
        problem.max_kinship = theta;
      }
      plan = contributions::plan_contributions(problem, contributions::PedigreeKinship(product));
    } else if (mode == "dense") {
      problem.merit.clear();
      const DenseKinship dense(product);
      plan = contributions::plan_contributions(problem, dense);
    } else {
      std::fprintf(stderr, "contributions_bench: unknown mode %s\n", mode.c_str());
      return 2;
    }
    const double solve_s = seconds_since(solve);
    std::printf(
        "%s animals %d members %lld candidates %zu males %lld M %lld read_s %.2f setup_s %.2f "
        "solve_s %.2f outcome %d theta %.9g merit %.6g K %.9g int_theta %.9g int_merit %.6g gap "
        "%.3g "
        "proven %d residual %.2g random_theta %.9g\n",
        mode.c_str(), pedigree.size(), static_cast<long long>(members), candidates.size(),
        static_cast<long long>(males), static_cast<long long>(season), read_s, set_up_s, solve_s,
        static_cast<int>(plan.outcome), plan.kinship, plan.merit, plan.kinship_bound,
        plan.integer_kinship, plan.integer_merit, plan.gap, plan.proven_optimal ? 1 : 0,
        plan.residual, plan.random_kinship);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "contributions_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
