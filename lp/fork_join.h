// Two halves of a job, run side by side on the calling thread and one helper
// thread, many thousand times a second.
//
// Each half is claimed by whichever thread gets to it first, so a helper that
// is slow to wake up (the machine is busy, say) costs nothing but the
// parallelism: the caller then runs both halves itself. The helper spins for
// a short while between jobs and sleeps after that.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace lp {

class ForkJoin {
 public:
  ForkJoin();
  ~ForkJoin();
  ForkJoin(const ForkJoin&) = delete;
  ForkJoin& operator=(const ForkJoin&) = delete;

  // Runs half(0) and half(1), each exactly once, and returns when both have
  // finished; whatever either wrote is then visible to the caller. half must
  // not throw.
  template <typename Half>
  void run(Half&& half) {
    call_ = [](void* context, int which) { (*static_cast<Half*>(context))(which); };
    context_ = &half;
    run_posted();
  }

 private:
  void run_posted();
  // Claims and runs the halves of job `generation` still unclaimed.
  void work_on(std::uint32_t generation);
  void helper_loop();

  void (*call_)(void*, int) = nullptr;
  void* context_ = nullptr;
  std::atomic<std::uint32_t> generation_{0};        // number of the current job
  std::atomic<std::uint32_t> claimed_[2] = {0, 0};  // job that last claimed each half
  std::atomic<int> done_{0};                        // halves of the current job finished
  std::atomic<bool> stop_{false};
  std::thread helper_;
};

}  // namespace lp
