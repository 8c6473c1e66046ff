/*
 * Reports whether the running machine has each vector instruction set, asking the CPU once through
 * a function-local static. A build without those kernels answers false without asking.
 */
#include "lp/kernels.h"

namespace lp {

bool machine_has_avx512() {
#if defined(LP_AVX512_KERNELS)
  static const bool available =
      __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return available;
#else
  return false;
#endif
}

bool machine_has_avx512_vbmi() {
#if defined(LP_AVX512_KERNELS)
  // VBMI counts only on top of AVX-512 F and BW.
  static const bool available = machine_has_avx512() && __builtin_cpu_supports("avx512vbmi");
  return available;
#else
  return false;
#endif
}

bool machine_has_avx2() {
#if defined(LP_AVX2_KERNELS)
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
#else
  return false;
#endif
}

}  // namespace lp
