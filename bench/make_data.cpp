// Writes a planner data file (table layout) with fixed-seed kinship values.
//
// usage: make_data KIND MALES FEMALES SEED
//   continuous  uniform values in [0, 0.5)
//   sixteenths  multiples of 1/16 in [0, 0.5]: many ties
//   family      block structure of related families: mostly 0, 1/16, 1/8, 1/4
// The generator uses its own arithmetic on a 64-bit Mersenne twister so the
// same seed gives the same file with any standard library.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

double unit(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }
int below(std::mt19937_64& rng, int n) {
  return static_cast<int>(rng() % static_cast<std::uint64_t>(n));
}

double family_kinship(int male_family, int female_family, int families, std::mt19937_64& rng) {
  const int distance = std::abs(male_family - female_family);
  const double roll = unit(rng);
  if (distance == 0) return roll < 0.6 ? 0.25 : (roll < 0.9 ? 0.125 : 0.3125);
  if (distance == 1 || distance == families - 1)
    return roll < 0.5 ? 0.0625 : (roll < 0.8 ? 0.125 : 0.0);
  return roll < 0.9 ? 0.0 : 0.0625;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s continuous|sixteenths|family MALES FEMALES SEED\n", argv[0]);
    return 2;
  }
  const std::string kind = argv[1];
  const int males = std::atoi(argv[2]);
  const int females = std::atoi(argv[3]);
  std::mt19937_64 rng(std::strtoull(argv[4], nullptr, 10));
  const int families = 10;
  std::vector<int> male_family(males), female_family(females);
  for (int& f : male_family) f = below(rng, families);
  for (int& f : female_family) f = below(rng, families);

  std::printf("%d %d\n", males, females);
  for (int j = 1; j <= females; ++j) std::printf(j == 1 ? "%d" : " %d", 5000 + j);
  std::printf("\n");
  for (int i = 1; i <= males; ++i) {
    std::printf("%d", 100 + i);
    for (int j = 1; j <= females; ++j) {
      double k = 0.0;
      if (kind == "continuous") {
        k = 0.5 * unit(rng);
      } else if (kind == "sixteenths") {
        k = below(rng, 9) / 16.0;
      } else if (kind == "family") {
        k = family_kinship(male_family[i - 1], female_family[j - 1], families, rng);
      } else {
        std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
        return 2;
      }
      std::printf(" %.17g", k);
    }
    std::printf("\n");
  }
  return 0;
}
