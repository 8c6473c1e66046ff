// An independent exact computation of kinship, to check the program against:
// the tabular recursion a(x, y) = (a(x, sire y) + a(x, dam y)) / 2 for y not
// older than x, a(x, x) = 1 + a(sire x, dam x) / 2, memoised, on integers in
// units of 2^-120 so that nothing is rounded (a halving that would drop a bit
// stops the test instead).
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kinship::testing {

class ExactKinship {
 public:
  using Fixed = unsigned __int128;
  static constexpr int kFractionBits = 120;

  // parents[i] = {sire, dam}, -1 for unknown; no loops.
  explicit ExactKinship(std::vector<std::pair<int, int>> parents)
      : parents_(std::move(parents)), order_(parents_.size(), -1) {
    for (int i = 0; i < static_cast<int>(parents_.size()); ++i) place(i);
  }

  // Kinship f(x, y) = a(x, y) / 2 as a double; throws when the double cannot
  // hold it exactly.
  double kinship(int x, int y) { return to_double(relationship(x, y), kFractionBits + 1); }
  double inbreeding(int x) {
    return to_double(relationship(parents_[x].first, parents_[x].second), kFractionBits + 1);
  }

 private:
  static Fixed half(Fixed value) {
    if (value & 1) throw std::runtime_error("exact kinship: more than 120 bits");
    return value >> 1;
  }

  static double to_double(Fixed value, int fraction_bits) {
    if (value == 0) return 0.0;
    int top = 127;
    while (((value >> top) & 1) == 0) --top;
    int low = 0;
    while (((value >> low) & 1) == 0) ++low;
    if (top - low >= 53) throw std::runtime_error("exact kinship: not a double");
    return std::ldexp(static_cast<double>(static_cast<std::uint64_t>(value >> low)),
                      low - fraction_bits);
  }

  // A position in an order where parents come first.
  int place(int i) {
    if (order_[i] >= 0) return order_[i];
    int after = 0;
    for (int p : {parents_[i].first, parents_[i].second}) {
      if (p >= 0) after = std::max(after, place(p) + 1);
    }
    // Depth first, the animal's index breaking ties: unique per animal.
    order_[i] = after;
    return after;
  }

  bool older(int x, int y) const { return order_[x] != order_[y] ? order_[x] < order_[y] : x < y; }

  Fixed relationship(int x, int y) {
    if (x < 0 || y < 0) return 0;
    if (older(y, x)) std::swap(x, y);
    const std::uint64_t key = (static_cast<std::uint64_t>(x) << 32) | static_cast<std::uint32_t>(y);
    if (const auto it = memo_.find(key); it != memo_.end()) return it->second;
    Fixed value;
    if (x == y) {
      value =
          (Fixed{1} << kFractionBits) + half(relationship(parents_[x].first, parents_[x].second));
    } else {
      value = half(relationship(x, parents_[y].first) + relationship(x, parents_[y].second));
    }
    memo_.emplace(key, value);
    return value;
  }

  std::vector<std::pair<int, int>> parents_;
  std::vector<int> order_;  // generations from the founders
  std::unordered_map<std::uint64_t, Fixed> memo_;
};

}  // namespace kinship::testing
