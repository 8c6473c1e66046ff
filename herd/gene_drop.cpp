#include "herd/gene_drop.h"

#include <algorithm>
#include <array>

#include "herd/random_bits.h"
#include "pedigree/parallel_parts.h"

namespace herd {
namespace {

// Words of the random stream set aside for each batch: far more than a batch
// takes (one per member), so that batches never share a word.
constexpr std::uint64_t kWordsPerBatch = std::uint64_t{1} << 40;

// Members ahead of the one at hand whose parents' rows are fetched early.
constexpr std::int32_t kPrefetchAhead = 16;

// Threads at most: each holds the allele rows of the whole population.
constexpr int kMaxThreads = 8;

// Member i's alleles in the kLanes iterations of a batch: the one from its
// sire and the one from its dam, lane l for iteration l of the batch. An
// allele is a number below the count of founder alleles: 16 bits hold it in
// most herds, and a member's two rows then share one cache line.
template <typename Allele>
struct alignas(2 * kLanes * sizeof(Allele)) AlleleRows {
  using Row = std::array<Allele, kLanes>;
  Row from_sire, from_dam;
};

// The alleles that start the drop, numbered densely so that the count of
// carriers per allele stays small enough for the processor's caches: for
// member i with an unknown sire (dam), the allele it has from it, of no one
// else; -1 with a known one.
struct FounderAlleles {
  std::vector<std::int32_t> from_sire, from_dam;
  std::int32_t count = 0;
};

FounderAlleles founder_alleles(const Population& population) {
  FounderAlleles alleles;
  alleles.from_sire.assign(population.size(), -1);
  alleles.from_dam.assign(population.size(), -1);
  for (std::int32_t i = 0; i < population.size(); ++i) {
    if (population.sire[i] == kNone) alleles.from_sire[i] = alleles.count++;
    if (population.dam[i] == kNone) alleles.from_dam[i] = alleles.count++;
  }
  return alleles;
}

// Lane l of the result is `when_set` where bit l of `bits` is set, else
// `when_clear`. Written lane by lane without a branch, so that compilers make
// it a few vector instructions at whatever level they target, with the same
// result.
template <typename Allele>
std::array<Allele, kLanes> pick(std::uint32_t bits, const std::array<Allele, kLanes>& when_clear,
                                const std::array<Allele, kLanes>& when_set) {
  std::array<Allele, kLanes> picked;
  for (int l = 0; l < kLanes; ++l) {
    const auto set = static_cast<Allele>(-static_cast<Allele>((bits >> l) & 1u));
    picked[l] = static_cast<Allele>((when_set[l] & set) | (when_clear[l] & ~set));
  }
  return picked;
}

// One batch's pass and count, with the buffers a thread keeps between its
// batches.
template <typename Allele>
class BatchDrop {
 public:
  BatchDrop(const Population& population, const FounderAlleles& founder_alleles)
      : population_(population),
        founder_alleles_(founder_alleles),
        rows_(static_cast<std::size_t>(population.size())),
        living_rows_(population.living.size()),
        carriers_(static_cast<std::size_t>(founder_alleles.count), 0) {}

  // Drops the alleles of batch `batch` and adds to `unique` (per living
  // animal) its unique alleles in the first `lanes` lanes.
  void run(std::uint64_t seed, std::uint64_t batch, int lanes, std::vector<std::int64_t>& unique) {
    drop(RandomWords(seed, batch * kWordsPerBatch));
    count_unique(lanes, unique);
  }

 private:
  // Parents before offspring: a known parent passes, lane by lane, its
  // allele from its sire (bit clear) or from its dam (bit set); an unknown
  // parent's allele is the member's own, of no one else. One random word per
  // member: its low kLanes bits for the sire's side, the next for the dam's.
  void drop(RandomWords random) {
    const std::int32_t n = population_.size();
    for (std::int32_t i = 0; i < n; ++i) {
      if (i + kPrefetchAhead < n) prefetch_parents(i + kPrefetchAhead);
      const std::uint64_t word = random.next();
      Rows& row = rows_[i];
      const std::int32_t sire = population_.sire[i], dam = population_.dam[i];
      if (sire == kNone) {
        row.from_sire.fill(static_cast<Allele>(founder_alleles_.from_sire[i]));
      } else {
        row.from_sire = pick(static_cast<std::uint32_t>(word) & 0xFFFFu, rows_[sire].from_sire,
                             rows_[sire].from_dam);
      }
      if (dam == kNone) {
        row.from_dam.fill(static_cast<Allele>(founder_alleles_.from_dam[i]));
      } else {
        row.from_dam = pick(static_cast<std::uint32_t>(word >> kLanes) & 0xFFFFu,
                            rows_[dam].from_sire, rows_[dam].from_dam);
      }
    }
  }

  // Asks the processor to fetch the parents' rows of member i ahead of
  // time: they lie anywhere in the population, and the pass otherwise waits
  // on memory at each.
  void prefetch_parents(std::int32_t i) const {
    for (const std::int32_t parent : {population_.sire[i], population_.dam[i]}) {
      if (parent == kNone) continue;
      prefetch_address(&rows_[parent].from_sire);
      prefetch_address(&rows_[parent].from_dam);
    }
  }

  static void prefetch_address([[maybe_unused]] const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#endif
  }

  // Adds the unique alleles of the living animals in lanes [0, lanes). Per
  // allele, a bit per lane says it is carried by a living animal (the low
  // half), another by a second one (the high half); an animal carrying an
  // allele twice is still one carrier.
  void count_unique(int lanes, std::vector<std::int64_t>& unique) {
    std::fill(carriers_.begin(), carriers_.end(), 0);
    const std::vector<std::int32_t>& living = population_.living;
    for (std::size_t k = 0; k < living.size(); ++k) {
      if (k + kPrefetchAhead < living.size()) prefetch_address(&rows_[living[k + kPrefetchAhead]]);
      // The living animals' rows lie anywhere in the population: copied in
      // list order, the second loop reads them in a row.
      const Rows& row = living_rows_[k] = rows_[living[k]];
      for (int l = 0; l < lanes; ++l) {
        const std::uint32_t bit = 1u << l;
        mark(row.from_sire[l], bit);
        mark(row.from_dam[l], row.from_dam[l] != row.from_sire[l] ? bit : 0u);
      }
    }
    for (std::size_t k = 0; k < unique.size(); ++k) {
      const Rows& row = living_rows_[k];
      int count = 0;
      for (int l = 0; l < lanes; ++l) {
        const std::uint32_t again = 1u << (l + kLanes);
        count += (carriers_[row.from_sire[l]] & again) == 0;
        count += (carriers_[row.from_dam[l]] & again) == 0;
      }
      unique[k] += count;
    }
  }

  void mark(Allele allele, std::uint32_t bit) {
    std::uint32_t& carried = carriers_[allele];
    carried |= (carried & bit) << kLanes | bit;
  }

  const Population& population_;
  const FounderAlleles& founder_alleles_;
  using Rows = AlleleRows<Allele>;
  std::vector<Rows> rows_;         // per member
  std::vector<Rows> living_rows_;  // per living animal, in list order
  // Per allele, a bit per lane for a first carrier, then one for a second.
  std::vector<std::uint32_t> carriers_;
};

// Batches t, t + threads, t + 2 threads... of the iterations.
template <typename Allele>
void drop_batches(const Population& population, const FounderAlleles& alleles,
                  std::int64_t iterations, std::uint64_t seed, int t, int threads,
                  std::vector<std::int64_t>& unique) {
  BatchDrop<Allele> drop(population, alleles);
  for (std::int64_t b = t; b * kLanes < iterations; b += threads) {
    const int lanes = static_cast<int>(std::min<std::int64_t>(kLanes, iterations - b * kLanes));
    drop.run(seed, static_cast<std::uint64_t>(b), lanes, unique);
  }
}

}  // namespace

std::vector<double> genome_uniqueness(const Population& population, std::int64_t iterations,
                                      std::uint64_t seed, int threads) {
  const std::int64_t batches = (iterations + kLanes - 1) / kLanes;
  if (threads <= 0) {
    threads = std::min(kMaxThreads, kinship::part_count(static_cast<std::size_t>(batches), 1));
  }
  threads = static_cast<int>(std::min<std::int64_t>(threads, batches));
  // Unique alleles per thread and living animal: whole numbers, so their sum
  // is the same in any order.
  std::vector<std::vector<std::int64_t>> unique(
      threads, std::vector<std::int64_t>(population.living.size(), 0));
  const FounderAlleles alleles = founder_alleles(population);
  kinship::run_parts(threads, [&](int t) {
    if (alleles.count <= 0x10000) {
      drop_batches<std::uint16_t>(population, alleles, iterations, seed, t, threads, unique[t]);
    } else {
      drop_batches<std::int32_t>(population, alleles, iterations, seed, t, threads, unique[t]);
    }
  });
  std::vector<double> uniqueness(population.living.size());
  for (std::size_t k = 0; k < uniqueness.size(); ++k) {
    std::int64_t total = 0;
    for (const std::vector<std::int64_t>& part : unique) total += part[k];
    uniqueness[k] = static_cast<double>(total) / (2.0 * static_cast<double>(iterations));
  }
  return uniqueness;
}

}  // namespace herd
