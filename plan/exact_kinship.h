// Kinship coefficients as exact integers, so that sums of many of them can be
// compared without rounding.
//
// Every finite double is an integer times a power of two. Scaled by the
// smallest such power found in the table, every coefficient becomes an exact
// integer, and so does every sum or difference of them. When the scaled
// values need at most kNarrowBits bits, a 128-bit integer holds every sum the
// plan analysis and the solver form (sums of up to 2^20 terms add 20 bits,
// with room to spare); otherwise a wide fixed-size integer that spans the
// whole range of doubles does.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace plan {

// Values of at most this many bits after scaling use 128-bit integers.
inline constexpr int kNarrowBits = 100;

// A signed integer in two's complement over kLimbs 64-bit words (lowest word
// first): wide enough for any double scaled to the smallest subnormal, plus
// the growth of long sums.
class WideInt {
 public:
  static constexpr int kLimbs = 36;

  WideInt() = default;
  // magnitude x 2^shift, negated when `negative`; shift >= 0.
  static WideInt from_scaled(std::uint64_t magnitude, int shift, bool negative);

  friend WideInt operator+(const WideInt& a, const WideInt& b);
  friend WideInt operator-(const WideInt& a, const WideInt& b);
  friend bool operator<(const WideInt& a, const WideInt& b);
  friend bool operator==(const WideInt& a, const WideInt& b) = default;
  WideInt& operator+=(const WideInt& b) { return *this = *this + b; }

  bool negative() const { return (limbs_[kLimbs - 1] >> 63) != 0; }
  // The absolute value, lowest word first.
  std::vector<std::uint64_t> magnitude() const;

 private:
  std::array<std::uint64_t, kLimbs> limbs_{};
};

// How the table's coefficients are scaled: value = integer x 2^exponent.
struct KinshipScale {
  int exponent = 0;  // the lowest set bit over every nonzero coefficient
  int bits = 0;      // bits of the largest scaled magnitude
  bool narrow() const { return bits <= kNarrowBits; }
};

// The scale that turns every value into an integer. Values must be finite.
KinshipScale kinship_scale(std::span<const double> values);

// `value` x 2^-scale.exponent as an exact integer of either kind.
__int128 scaled_narrow(double value, const KinshipScale& scale);
WideInt scaled_wide(double value, const KinshipScale& scale);

// The double nearest to (sign) magnitude x 2^exponent / divisor, ties to
// even, subnormals and overflow as IEEE arithmetic gives them. `magnitude`
// lowest word first; divisor >= 1.
double round_to_double(bool negative, std::vector<std::uint64_t> magnitude, int exponent,
                       int divisor);

// The same for an exact integer of either kind.
double to_double(__int128 value, const KinshipScale& scale, int divisor);
double to_double(const WideInt& value, const KinshipScale& scale, int divisor);

}  // namespace plan
