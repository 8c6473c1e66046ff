#include "lp/fork_join.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace lp {
namespace {

void relax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#endif
}

// Spins of the helper before it goes to sleep: some tens of microseconds,
// longer than the caller's own work between two jobs.
constexpr int kSpinsBeforeSleep = 20000;

}  // namespace

ForkJoin::ForkJoin() : helper_([this] { helper_loop(); }) {}

ForkJoin::~ForkJoin() {
  stop_.store(true, std::memory_order_relaxed);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_one();
  helper_.join();
}

void ForkJoin::run_posted() {
  done_.store(0, std::memory_order_relaxed);
  const std::uint32_t generation = generation_.load(std::memory_order_relaxed) + 1;
  generation_.store(generation, std::memory_order_release);
  generation_.notify_one();
  work_on(generation);
  while (done_.load(std::memory_order_acquire) < 2) relax();
}

void ForkJoin::work_on(std::uint32_t generation) {
  for (int which = 0; which < 2; ++which) {
    std::uint32_t previous = generation - 1;
    // A half is claimed once per job: by the first thread that moves its
    // number from the previous job to this one.
    if (!claimed_[which].compare_exchange_strong(previous, generation, std::memory_order_acq_rel)) {
      continue;
    }
    call_(context_, which);
    done_.fetch_add(1, std::memory_order_release);
  }
}

void ForkJoin::helper_loop() {
  std::uint32_t seen = 0;
  for (;;) {
    std::uint32_t now = generation_.load(std::memory_order_acquire);
    for (int spin = 0; now == seen && spin < kSpinsBeforeSleep; ++spin) {
      relax();
      now = generation_.load(std::memory_order_acquire);
    }
    if (now == seen) {
      generation_.wait(seen, std::memory_order_acquire);
      continue;
    }
    seen = now;
    if (stop_.load(std::memory_order_relaxed)) return;
    work_on(now);
  }
}

}  // namespace lp
