// Work split into parts that run side by side, one thread per part, the
// calling thread taking part 0. The parts must not depend on one another;
// what they produce is the same whatever the number of threads, so results
// stay deterministic.
#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace kinship {

// How many parts to cut `work` units into: one per `work_per_part`, at least
// one, at most one per processor and one per unit.
inline int part_count(std::size_t work, std::size_t work_per_part) {
  const std::size_t wanted = std::max<std::size_t>(1, work / work_per_part);
  const std::size_t processors = std::max(1u, std::thread::hardware_concurrency());
  return static_cast<int>(std::min({wanted, processors, std::max<std::size_t>(1, work)}));
}

// Calls run_part(p) for every p in [0, parts). A part whose thread cannot be
// started runs on the calling thread. The first exception of a part is
// rethrown here once every part has ended.
template <typename RunPart>
void run_parts(int parts, const RunPart& run_part) {
  if (parts <= 0) return;
  std::vector<std::exception_ptr> failures(parts);
  const auto guarded = [&](int part) {
    try {
      run_part(part);
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(parts);
  int started = 1;  // parts [1, started) have a thread of their own
  try {
    for (; started < parts; ++started) helpers.emplace_back(guarded, started);
  } catch (const std::exception&) {
    // No more threads to be had: the rest run here.
  }
  for (int part = started; part < parts; ++part) guarded(part);
  guarded(0);
  for (std::thread& helper : helpers) helper.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

}  // namespace kinship
