#include "lp/block_pricing.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LP_HAVE_AVX512_KERNEL 1
#endif

namespace lp::blocks {

// Machines without 512-bit vectors still get 256-bit ones for the two scans.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
BlockBest
move_and_rescan_plain(double* g, Word upper, Word down, Word up, double step, int first) {
  for (Word bits = down; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    g[k] = g[k] - step;
  }
  for (Word bits = up; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    g[k] = g[k] + step;
  }
  // The largest gain, then the columns that reach it, as the 512-bit
  // version does, four lanes at a time.
  using Lanes = double __attribute__((vector_size(32)));
  constexpr int kLanes = 4;
  Lanes largest = {-1.0, -1.0, -1.0, -1.0};
  for (int k = 0; k < kBlock; k += kLanes) {
    Lanes x;
    std::memcpy(&x, g + k, sizeof x);
    largest = x > largest ? x : largest;  // NaN never wins
  }
  double top = largest[0];
  for (int lane = 1; lane < kLanes; ++lane) top = largest[lane] > top ? largest[lane] : top;
  if (top < 0.0) return {};
  Word ties = 0;
  for (int k = 0; k < kBlock; ++k) ties |= static_cast<Word>(g[k] == top) << k;
  const Word lower_ties = ties & ~upper;
  const int k = lower_ties != 0 ? 63 - std::countl_zero(lower_ties) : std::countr_zero(ties);
  return {gain_key(first + k, g[k], (upper >> k) & 1)};
}

#if defined(LP_HAVE_AVX512_KERNEL)
namespace {

// Vector v of a block: its eight gains moved (the lane masks shifted out of
// the 64-bit masks in mask registers, by a constant as the instruction
// wants), stored, kept in gains[v] and taken into the running maximum.
template <int V>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void move_lanes(
    double* g, __mmask64 down, __mmask64 up, __m512d steps, __m512d* gains, __m512d& largest) {
  __m512d x = _mm512_loadu_pd(g + 8 * V);
  x = _mm512_mask_sub_pd(x, static_cast<__mmask8>(_kshiftri_mask64(down, 8 * V)), x, steps);
  x = _mm512_mask_add_pd(x, static_cast<__mmask8>(_kshiftri_mask64(up, 8 * V)), x, steps);
  _mm512_storeu_pd(g + 8 * V, x);
  gains[V] = x;
  // With a NaN lane the maximum takes its second operand: NaN never wins.
  largest = _mm512_mask_max_pd(largest, 0xff, x, largest);
}

template <int... V>
__attribute__((target("avx512f,avx512bw"), always_inline)) inline void move_all_lanes(
    std::integer_sequence<int, V...>, double* g, __mmask64 down, __mmask64 up, __m512d steps,
    __m512d* gains, __m512d& largest) {
  (move_lanes<V>(g, down, up, steps, gains, largest), ...);
}

// Eight lanes per vector, the lane masks taken straight from the bit sets.
// The largest gain comes first; the columns that reach it are then resolved
// by the tie-break on their bits.
__attribute__((target("avx512f,avx512bw"))) BlockBest move_and_rescan_avx512(double* g, Word upper,
                                                                             Word down, Word up,
                                                                             double step,
                                                                             int first) {
  __m512d gains[8];
  // Lanes start at -1 (no gain): a negative result means none qualifies.
  __m512d largest = _mm512_set1_pd(-1.0);
  move_all_lanes(std::make_integer_sequence<int, 8>{}, g, _cvtu64_mask64(down), _cvtu64_mask64(up),
                 _mm512_set1_pd(step), gains, largest);
  // The largest lane in every lane, in three steps (no lane holds NaN).
  const __m512i orders[3] = {_mm512_set_epi64(3, 2, 1, 0, 7, 6, 5, 4),
                             _mm512_set_epi64(5, 4, 7, 6, 1, 0, 3, 2),
                             _mm512_set_epi64(6, 7, 4, 5, 2, 3, 0, 1)};
  __m512d top = largest;
  for (const __m512i& order : orders) {
    top = _mm512_mask_max_pd(top, 0xff, top, _mm512_mask_permutexvar_pd(top, 0xff, order, top));
  }
  if (_mm512_cvtsd_f64(top) < 0.0) return {};
  __mmask8 equal[8];
  for (int v = 0; v < 8; ++v) equal[v] = _mm512_cmp_pd_mask(gains[v], top, _CMP_EQ_OQ);
  // Eight 8-bit masks into one 64-bit mask, pairwise.
  const __mmask16 q0 = _mm512_kunpackb(equal[1], equal[0]);
  const __mmask16 q1 = _mm512_kunpackb(equal[3], equal[2]);
  const __mmask16 q2 = _mm512_kunpackb(equal[5], equal[4]);
  const __mmask16 q3 = _mm512_kunpackb(equal[7], equal[6]);
  const Word ties =
      _cvtmask64_u64(_mm512_kunpackd(_mm512_kunpackw(q3, q2), _mm512_kunpackw(q1, q0)));
  const Word lower_ties = ties & ~upper;
  const int k = lower_ties != 0 ? 63 - std::countl_zero(lower_ties) : std::countr_zero(ties);
  return {gain_key(first + k, g[k], (upper >> k) & 1)};
}

bool has_avx512() {
  static const bool available =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return available;
}

}  // namespace
#endif

Kernel move_and_rescan_kernel() {
#if defined(LP_HAVE_AVX512_KERNEL)
  if (has_avx512()) return move_and_rescan_avx512;
#endif
  return move_and_rescan_plain;
}

BlockBest move_and_rescan(double* g, Word upper, Word down, Word up, double step, int first) {
  return move_and_rescan_kernel()(g, upper, down, up, step, first);
}

}  // namespace lp::blocks
