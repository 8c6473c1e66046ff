#include "lp/block_pricing.h"

#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define LP_HAVE_AVX512_KERNEL 1
#endif

namespace lp::blocks {

BlockBest move_and_rescan_plain(double* d, Word upper, Word plus, Word minus, double a_plus,
                                double a_minus, int first) {
  for (Word bits = plus; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    d[k] = d[k] - a_plus;
  }
  for (Word bits = minus; bits != 0; bits &= bits - 1) {
    const int k = std::countr_zero(bits);
    d[k] = d[k] - a_minus;
  }
  BlockBest best;
  for (int k = 0; k < kBlock; ++k) {
    const Key key = pricing_key(first + k, d[k], (upper >> k) & 1);
    if (key > best.key) best = {key, first + k};
  }
  return best;
}

#if defined(LP_HAVE_AVX512_KERNEL)
namespace {

// Eight lanes per vector, the lane masks taken straight from the bit sets.
// The largest improving magnitude comes first; the columns that reach it are
// then resolved by the tie-break on their bits.
__attribute__((target("avx512f"))) BlockBest move_and_rescan_avx512(double* d, Word upper,
                                                                    Word plus, Word minus,
                                                                    double a_plus, double a_minus,
                                                                    int first) {
  const __m512d step_plus = _mm512_set1_pd(a_plus);
  const __m512d step_minus = _mm512_set1_pd(a_minus);
  const __m512d zero = _mm512_setzero_pd();
  const __m512i no_sign = _mm512_set1_epi64(0x7fffffffffffffffLL);
  __m512d magnitude[8];
  __mmask8 improving[8];
  __m512d largest = _mm512_set1_pd(-1.0);
  for (int v = 0; v < 8; ++v) {
    const int shift = 8 * v;
    __m512d x = _mm512_loadu_pd(d + shift);
    x = _mm512_mask_sub_pd(x, static_cast<__mmask8>(plus >> shift), x, step_plus);
    x = _mm512_mask_sub_pd(x, static_cast<__mmask8>(minus >> shift), x, step_minus);
    _mm512_storeu_pd(d + shift, x);
    const __mmask8 at_upper = static_cast<__mmask8>(upper >> shift);
    const __mmask8 at_most_zero = _mm512_cmp_pd_mask(x, zero, _CMP_LE_OQ);
    const __mmask8 above_zero = _mm512_cmp_pd_mask(x, zero, _CMP_GT_OQ);
    improving[v] = static_cast<__mmask8>((at_most_zero & ~at_upper) | (above_zero & at_upper));
    magnitude[v] = _mm512_castsi512_pd(_mm512_and_si512(_mm512_castpd_si512(x), no_sign));
    largest = _mm512_mask_max_pd(largest, improving[v], largest, magnitude[v]);
  }
  // The largest lane in every lane, in three steps (no lane holds NaN).
  using Lanes = long long __attribute__((vector_size(64)));
  __m512d top_lanes = _mm512_mask_max_pd(largest, 0xff, largest,
                                         __builtin_shuffle(largest, Lanes{4, 5, 6, 7, 0, 1, 2, 3}));
  top_lanes = _mm512_mask_max_pd(top_lanes, 0xff, top_lanes,
                                 __builtin_shuffle(top_lanes, Lanes{2, 3, 0, 1, 6, 7, 4, 5}));
  top_lanes = _mm512_mask_max_pd(top_lanes, 0xff, top_lanes,
                                 __builtin_shuffle(top_lanes, Lanes{1, 0, 3, 2, 5, 4, 7, 6}));
  if (_mm512_cvtsd_f64(top_lanes) < 0.0) return {};
  Word ties = 0;
  for (int v = 0; v < 8; ++v) {
    const __mmask8 equal =
        _mm512_mask_cmp_pd_mask(improving[v], magnitude[v], top_lanes, _CMP_EQ_OQ);
    ties |= static_cast<Word>(equal) << (8 * v);
  }
  const Word lower_ties = ties & ~upper;
  const int k = lower_ties != 0 ? 63 - std::countl_zero(lower_ties) : std::countr_zero(ties);
  return {pricing_key(first + k, d[k], (upper >> k) & 1), first + k};
}

bool has_avx512() {
  static const bool available = __builtin_cpu_supports("avx512f");
  return available;
}

}  // namespace
#endif

BlockBest move_and_rescan(double* d, Word upper, Word plus, Word minus, double a_plus,
                          double a_minus, int first) {
#if defined(LP_HAVE_AVX512_KERNEL)
  if (has_avx512()) {
    return move_and_rescan_avx512(d, upper, plus, minus, a_plus, a_minus, first);
  }
#endif
  return move_and_rescan_plain(d, upper, plus, minus, a_plus, a_minus, first);
}

}  // namespace lp::blocks
