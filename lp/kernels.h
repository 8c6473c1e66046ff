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

#include <initializer_list>
#include <utility>
#include <vector>

// A version of a kernel that the build may hold: the function where the
// build holds that level's kernels, else nullptr (see runnable_versions).
#if defined(LP_AVX512_KERNELS)
#define LP_AVX512_VERSION(f) (f)
#else
#define LP_AVX512_VERSION(f) nullptr
#endif
#if defined(LP_AVX2_KERNELS)
#define LP_AVX2_VERSION(f) (f)
#else
#define LP_AVX2_VERSION(f) nullptr
#endif

namespace lp {

// What the machine running this has, asked once; false for whatever this
// build holds no kernels for (so a portable build asks nothing).
bool machine_has_avx512();       // AVX-512 F and BW
bool machine_has_avx512_vbmi();  // ... and the byte permutes
bool machine_has_avx2();

// The versions of a kernel this machine runs, fastest first: each wider one
// that the build holds (not null) and the machine has, then the plain one.
template <typename Version>
std::vector<Version> runnable_versions(std::initializer_list<std::pair<bool, Version>> wider,
                                       Version plain) {
  std::vector<Version> versions;
  for (const auto& [available, version] : wider) {
    if (available && version != nullptr) versions.push_back(version);
  }
  versions.push_back(plain);
  return versions;
}

}  // namespace lp
