#include "lp/unimodular/block_kernel.h"

#include <cstring>
#include <utility>
#include <vector>

#include "lp/kernels.h"

#if defined(LP_AVX2_KERNELS)
#include <immintrin.h>
#endif

namespace lp::blocks {

BlockBest best_in_block(const double* g, Word upper, double top, const int* columns) {
  if (!(top >= 0.0)) return {};
  Word ties = 0;
  for (int k = 0; k < kWordBits; ++k) ties |= static_cast<Word>(g[k] == top) << k;
  Key best = 0;
  for (Word bits = ties; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    const Key key = gain_key(columns[k], g[k], (upper >> k) & 1);
    best = key > best ? key : best;
  }
  return {best};
}

namespace {

// Vectors of doubles of a given lane count (the compiler's own types).
template <int kLanes>
struct VectorOf;
template <>
struct VectorOf<2> {
  using Type = double __attribute__((vector_size(16)));
};

// The move one moved gain at a time (a block moves a few of its 64).
[[gnu::always_inline]] inline void move_one_at_a_time(double* g, Word down, Word up, double step) {
  for (Word bits = down; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    g[k] = g[k] - step;
  }
  for (Word bits = up; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    g[k] = g[k] + step;
  }
}

// The largest gain in vectors of kLanes lanes over four independent chains.
// The vectors are the compiler's own: pairs are what every machine has
// (SSE2, NEON).
template <int kLanes>
[[gnu::always_inline]] inline double find_top_in_lanes(const double* g) {
  using Lanes = typename VectorOf<kLanes>::Type;
  constexpr int kChains = 4;
  Lanes largest[kChains];
  for (Lanes& chain : largest) {
    for (int lane = 0; lane < kLanes; ++lane) chain[lane] = -1.0;
  }
  for (int k = 0; k < kWordBits; k += kLanes * kChains) {
    for (int c = 0; c < kChains; ++c) {
      Lanes x;
      std::memcpy(&x, g + k + kLanes * c, sizeof x);
      largest[c] = x > largest[c] ? x : largest[c];  // NaN never wins
    }
  }
  for (int c = 1; c < kChains; ++c) largest[0] = largest[c] > largest[0] ? largest[c] : largest[0];
  double top = largest[0][0];
  for (int lane = 1; lane < kLanes; ++lane) top = largest[0][lane] > top ? largest[0][lane] : top;
  return top;
}

}  // namespace

double subtract_and_find_top_plain(double* g, const double* d) {
  using Lanes = VectorOf<2>::Type;
  constexpr int kChains = 4;
  Lanes largest[kChains];
  for (Lanes& chain : largest) chain = Lanes{-1.0, -1.0};
  for (int k = 0; k < kWordBits; k += 2 * kChains) {
    for (int c = 0; c < kChains; ++c) {
      Lanes x, y;
      std::memcpy(&x, g + k + 2 * c, sizeof x);
      std::memcpy(&y, d + k + 2 * c, sizeof y);
      x = x - y;
      std::memcpy(g + k + 2 * c, &x, sizeof x);
      largest[c] = x > largest[c] ? x : largest[c];  // NaN never wins
    }
  }
  for (int c = 1; c < kChains; ++c) largest[0] = largest[c] > largest[0] ? largest[c] : largest[0];
  return largest[0][1] > largest[0][0] ? largest[0][1] : largest[0][0];
}

void move_gains(double* g, Word down, Word up, double step) {
  move_one_at_a_time(g, down, up, step);
}

double find_top(const double* g) { return find_top_in_lanes<2>(g); }

double move_and_find_top_plain(double* g, Word down, Word up, double step) {
  move_one_at_a_time(g, down, up, step);
  return find_top_in_lanes<2>(g);
}

#if defined(LP_AVX512_KERNELS)
namespace {

// The largest of eight lanes, none of them NaN: the largest lane in every
// lane, in three steps.
__attribute__((target("avx512f,avx512bw"), always_inline)) inline double largest_lane(
    __m512d largest) {
  const __m512i orders[3] = {_mm512_set_epi64(3, 2, 1, 0, 7, 6, 5, 4),
                             _mm512_set_epi64(5, 4, 7, 6, 1, 0, 3, 2),
                             _mm512_set_epi64(6, 7, 4, 5, 2, 3, 0, 1)};
  __m512d top = largest;
  for (const __m512i& order : orders) {
    top = _mm512_mask_max_pd(top, 0xff, top, _mm512_mask_permutexvar_pd(top, 0xff, order, top));
  }
  return _mm512_cvtsd_f64(top);
}

// Vector v of a block: its eight gains moved (the lane masks shifted out of
// the 64-bit masks in mask registers, by a constant as the instruction
// wants), stored and taken into the running maximum.
template <int V>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void move_lanes(
    double* g, __mmask64 down, __mmask64 up, __m512d steps, __m512d& largest) {
  __m512d x = _mm512_loadu_pd(g + 8 * V);
  x = _mm512_mask_sub_pd(x, static_cast<__mmask8>(_kshiftri_mask64(down, 8 * V)), x, steps);
  x = _mm512_mask_add_pd(x, static_cast<__mmask8>(_kshiftri_mask64(up, 8 * V)), x, steps);
  _mm512_storeu_pd(g + 8 * V, x);
  // With a NaN lane the maximum takes its second operand: NaN never wins.
  largest = _mm512_mask_max_pd(largest, 0xff, x, largest);
}

template <int... V>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void move_all_lanes(
    std::integer_sequence<int, V...>, double* g, __mmask64 down, __mmask64 up, __m512d steps,
    __m512d& largest) {
  (move_lanes<V>(g, down, up, steps, largest), ...);
}

// Eight lanes per vector, the lane masks taken straight from the bit sets.
__attribute__((target("avx512f,avx512bw"))) double move_and_find_top_avx512(double* g, Word down,
                                                                            Word up, double step) {
  // Lanes start at -1 (no gain): a negative result means none qualifies.
  __m512d largest = _mm512_set1_pd(-1.0);
  move_all_lanes(std::make_integer_sequence<int, 8>{}, g, _cvtu64_mask64(down), _cvtu64_mask64(up),
                 _mm512_set1_pd(step), largest);
  return largest_lane(largest);
}

}  // namespace
#endif

#if defined(LP_AVX2_KERNELS)
namespace {

// The largest of four lanes, none of them NaN.
__attribute__((target("avx2"), always_inline)) inline double largest_lane(__m256d largest) {
  __m256d top = _mm256_max_pd(largest, _mm256_permute2f128_pd(largest, largest, 1));
  top = _mm256_max_pd(top, _mm256_permute_pd(top, 0b0101));
  return _mm256_cvtsd_f64(top);
}

// Four lanes per vector for machines without 512-bit vectors: each lane's
// bit of the masks is shifted up to the lane's sign bit, which is all the
// blend reads, and the moved values blended in.
__attribute__((target("avx2"))) double move_and_find_top_avx2(double* g, Word down, Word up,
                                                              double step) {
  const __m256d steps = _mm256_set1_pd(step);
  const __m256i down_bits = _mm256_set1_epi64x(static_cast<long long>(down));
  const __m256i up_bits = _mm256_set1_epi64x(static_cast<long long>(up));
  // Lane l of vector v holds bit 4 v + l: shifted left by 63 - (4 v + l).
  __m256i counts = _mm256_set_epi64x(60, 61, 62, 63);
  const __m256i four = _mm256_set1_epi64x(4);
  __m256d largest = _mm256_set1_pd(-1.0);
  for (int v = 0; v < 16; ++v) {
    const __m256d down_lanes = _mm256_castsi256_pd(_mm256_sllv_epi64(down_bits, counts));
    const __m256d up_lanes = _mm256_castsi256_pd(_mm256_sllv_epi64(up_bits, counts));
    counts = _mm256_sub_epi64(counts, four);
    __m256d x = _mm256_loadu_pd(g + 4 * v);
    x = _mm256_blendv_pd(x, _mm256_sub_pd(x, steps), down_lanes);
    x = _mm256_blendv_pd(x, _mm256_add_pd(x, steps), up_lanes);
    _mm256_storeu_pd(g + 4 * v, x);
    // With a NaN lane the maximum takes its second operand: NaN never wins.
    largest = _mm256_max_pd(x, largest);
  }
  return largest_lane(largest);
}

__attribute__((target("avx2"))) double subtract_and_find_top_avx2(double* g, const double* d) {
  __m256d largest = _mm256_set1_pd(-1.0);
  for (int v = 0; v < 16; ++v) {
    const __m256d x = _mm256_sub_pd(_mm256_loadu_pd(g + 4 * v), _mm256_loadu_pd(d + 4 * v));
    _mm256_storeu_pd(g + 4 * v, x);
    // With a NaN lane the maximum takes its second operand: NaN never wins.
    largest = _mm256_max_pd(x, largest);
  }
  return largest_lane(largest);
}

}  // namespace
#endif

std::vector<Kernel> move_and_find_top_kernels() {
  return runnable_versions<Kernel>(
      {{machine_has_avx512(), LP_AVX512_VERSION(move_and_find_top_avx512)},
       {machine_has_avx2(), LP_AVX2_VERSION(move_and_find_top_avx2)}},
      move_and_find_top_plain);
}

std::vector<SubtractKernel> subtract_and_find_top_kernels() {
  return runnable_versions<SubtractKernel>(
      {{machine_has_avx2(), LP_AVX2_VERSION(subtract_and_find_top_avx2)}},
      subtract_and_find_top_plain);
}

SubtractKernel subtract_and_find_top_kernel() {
  static const SubtractKernel fastest = subtract_and_find_top_kernels().front();
  return fastest;
}

Kernel move_and_find_top_kernel() {
  static const Kernel fastest = move_and_find_top_kernels().front();
  return fastest;
}

int lanes_moved_at_once() {
  const Kernel kernel = move_and_find_top_kernel();
  if (kernel == move_and_find_top_plain) return 1;
#if defined(LP_AVX512_KERNELS)
  if (kernel == move_and_find_top_avx512) return 8;
#endif
  return 4;
}

}  // namespace lp::blocks
