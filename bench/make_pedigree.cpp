// Writes a fixed-seed pedigree of a cattle breed under artificial
// insemination, for the kinship-table benchmark, with its candidate lists.
//
// usage: make_pedigree PREFIX [ANIMALS [SEED]]
// writes PREFIX.csv (id,sire,dam,sex,born), PREFIX-males.txt (100 young
// bulls) and PREFIX-females.txt (500 young heifers).
//
// ANIMALS (default 1 000 000) are born over 20 generations, two years apart;
// generation 0 are founders. Each later generation is sired by a few AI
// bulls (30 sons of the generation before, 5 proven bulls of the one before
// that) on cows of the two generations before. One parent in 200 is
// unknown. IDs are text ear tags in scrambled order, and the rows are
// shuffled, so offspring often come before their parents.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kGenerations = 20;
constexpr int kYoungBulls = 30, kProvenBulls = 5;
constexpr int kCandidateMales = 100, kCandidateFemales = 500;

std::uint64_t below(std::mt19937_64& rng, std::uint64_t n) { return rng() % n; }

struct Animal {
  std::int64_t sire = -1, dam = -1;
  bool male = false;
  int born = 0;
};

// A unique ear tag per animal: the index scrambled by a bijection of
// [0, 10 000 019), 10 000 019 being prime.
std::string ear_tag(std::int64_t index) {
  constexpr std::int64_t kPrime = 10000019;
  const std::int64_t scrambled = (index * 4256249 + 1234567) % kPrime;
  char tag[32];
  std::snprintf(tag, sizeof tag, "DE%010lld", static_cast<long long>(scrambled));
  return tag;
}

bool write_list(const std::string& path, const std::vector<std::int64_t>& animals) {
  FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  for (std::int64_t a : animals) std::fprintf(out, "%s\n", ear_tag(a).c_str());
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_pedigree PREFIX [ANIMALS [SEED]]\n");
    return 2;
  }
  const std::string prefix = argv[1];
  const std::int64_t animals = argc > 2 ? std::atoll(argv[2]) : 1000000;
  const std::uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20261213;
  if (animals < kGenerations * 2 * kCandidateFemales || animals >= 10000019) {
    std::fprintf(stderr, "make_pedigree: ANIMALS from %d to 10000018\n",
                 kGenerations * 2 * kCandidateFemales);
    return 2;
  }
  std::mt19937_64 rng(seed);
  const std::int64_t per_generation = animals / kGenerations;
  std::vector<Animal> pedigree(static_cast<std::size_t>(animals));
  // first[g]: the first animal of generation g; males are the even ones.
  std::vector<std::int64_t> first(kGenerations + 1);
  for (int g = 0; g <= kGenerations; ++g) {
    first[g] = g == kGenerations ? animals : g * per_generation;
  }
  const auto random_in = [&](int g, bool male) {
    std::int64_t a = first[g] + static_cast<std::int64_t>(below(rng, first[g + 1] - first[g]));
    if ((a % 2 == 0) != male) a = a + 1 < first[g + 1] ? a + 1 : a - 1;
    return a;
  };
  std::vector<std::int64_t> bulls, proven;
  for (int g = 0; g < kGenerations; ++g) {
    for (std::int64_t a = first[g]; a < first[g + 1]; ++a) {
      Animal& animal = pedigree[a];
      animal.male = a % 2 == 0;
      animal.born = 1980 + 2 * g + static_cast<int>(below(rng, 2));
      if (g == 0) continue;
      animal.sire =
          below(rng, 7) == 0 ? proven[below(rng, proven.size())] : bulls[below(rng, bulls.size())];
      animal.dam = random_in(g > 1 && below(rng, 3) == 0 ? g - 2 : g - 1, false);
      if (below(rng, 200) == 0) animal.sire = -1;
      if (below(rng, 200) == 0) animal.dam = -1;
    }
    // The next generation's bulls: young sons of this one, proven ones of the last.
    proven = bulls.empty() ? std::vector<std::int64_t>{} : bulls;
    if (proven.size() > kProvenBulls) proven.resize(kProvenBulls);
    bulls.clear();
    while (bulls.size() < kYoungBulls) bulls.push_back(random_in(g, true));
    if (proven.empty()) proven = bulls;
  }

  // Candidates: the last generation's first males and females in birth order.
  std::vector<std::int64_t> males, females;
  for (std::int64_t a = first[kGenerations - 1]; a < animals; ++a) {
    if (pedigree[a].male && males.size() < kCandidateMales) males.push_back(a);
    if (!pedigree[a].male && females.size() < kCandidateFemales) females.push_back(a);
  }
  std::vector<std::int64_t> order(static_cast<std::size_t>(animals));
  for (std::int64_t a = 0; a < animals; ++a) order[a] = a;
  for (std::int64_t k = animals - 1; k > 0; --k) {
    std::swap(order[k], order[below(rng, static_cast<std::uint64_t>(k) + 1)]);
  }

  FILE* out = std::fopen((prefix + ".csv").c_str(), "w");
  if (out == nullptr) {
    std::perror(prefix.c_str());
    return 1;
  }
  std::fprintf(out, "id,sire,dam,sex,born\n");
  for (std::int64_t a : order) {
    const Animal& animal = pedigree[a];
    std::fprintf(out, "%s,%s,%s,%s,%d\n", ear_tag(a).c_str(),
                 animal.sire < 0 ? "NA" : ear_tag(animal.sire).c_str(),
                 animal.dam < 0 ? "NA" : ear_tag(animal.dam).c_str(), animal.male ? "M" : "F",
                 animal.born);
  }
  const bool written = std::fclose(out) == 0 && write_list(prefix + "-males.txt", males) &&
                       write_list(prefix + "-females.txt", females);
  if (!written) {
    std::perror(prefix.c_str());
    return 1;
  }
  return 0;
}
