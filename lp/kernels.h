// Which vector kernels this build of the solver holds, set by the LP_KERNELS
// build option (lp/CMakeLists.txt):
//   native    every kernel below; each call site takes the widest the machine
//             running it has, asked once at run time
//   avx2      nothing wider than AVX2 (LP_KERNELS_AVX2)
//   portable  no instruction-set-specific code at all: plain C++ that the
//             compiler vectorises for its baseline (LP_KERNELS_PORTABLE); what
//             every machine runs, ARM included
// Every kernel has a plain version that gives the same result bit for bit.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(LP_KERNELS_PORTABLE)
// AVX2 kernels beside the plain ones, chosen at run time.
#define LP_AVX2_KERNELS 1
#if !defined(LP_KERNELS_AVX2)
// AVX-512 kernels too (the byte permutes of VBMI among them).
#define LP_AVX512_KERNELS 1
#endif
#endif
