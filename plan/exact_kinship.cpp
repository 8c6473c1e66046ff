/*
 * Turns kinship doubles into exact integers, and sums of them back into correctly rounded doubles.
 * kinship_scale splits each nonzero value into an odd integer times a power of two and takes the
 * lowest power over the table. scaled_narrow and scaled_wide then shift each value's odd part up
 * by its own power minus that lowest one, into an __int128 or a WideInt. WideInt adds and
 * subtracts limb by limb in two's complement, and round_to_double divides the result by a count
 * and rounds once.
 */
#include "plan/exact_kinship.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>

namespace plan {
namespace {

// A finite nonzero double as magnitude x 2^exponent with an odd magnitude.
struct BinaryParts {
  std::uint64_t magnitude;
  int exponent;
  bool negative;
};

// Example: 0.75 gives frexp fraction 0.75 with e = 0, and 0.75 x 2^53 is 3 x 2^51 with exponent
// -53; dropping 51 trailing zeros leaves magnitude 3 and exponent -2. Callers skip zero, whose
// magnitude would be 0.
BinaryParts binary_parts(double value) {
  int e = 0;
  const double fraction = std::frexp(std::fabs(value), &e);
  // frexp gives [0.5, 1); 53 bits of it make an exact integer, subnormals too.
  std::uint64_t magnitude = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  int exponent = e - 53;
  // Stripping trailing zeros makes the exponent the value's lowest set bit, which kinship_scale
  // minimises over the table.
  const int zeros = std::countr_zero(magnitude);
  magnitude >>= zeros;
  exponent += zeros;
  return {magnitude, exponent, value < 0};
}

int bit_length(std::uint64_t word) { return 64 - std::countl_zero(word); }

// The index of the highest set bit plus one, searched from the top word; 0 when every word is
// zero, e.g. {0, 1} gives 65.
int bit_length(const std::vector<std::uint64_t>& words) {
  for (std::size_t w = words.size(); w-- > 0;) {
    if (words[w] != 0) return static_cast<int>(w) * 64 + bit_length(words[w]);
  }
  return 0;
}

bool bit_at(const std::vector<std::uint64_t>& words, int bit) {
  if (bit < 0) return false;
  const std::size_t w = static_cast<std::size_t>(bit) / 64;
  return w < words.size() && ((words[w] >> (bit % 64)) & 1u) != 0;
}

// Whether any of bits 0 to bit - 1 is set. A negative limit checks nothing, and a whole zero word
// is skipped at once when all of it lies below the limit.
bool any_bit_below(const std::vector<std::uint64_t>& words, int bit) {
  bit = std::min(bit, static_cast<int>(words.size()) * 64);
  for (int b = 0; b < bit; ++b) {
    if (b % 64 == 0 && bit - b >= 64 && words[static_cast<std::size_t>(b / 64)] == 0) {
      b += 63;
      continue;
    }
    if (bit_at(words, b)) return true;
  }
  return false;
}

std::vector<std::uint64_t> shifted_left(const std::vector<std::uint64_t>& words, int shift) {
  const int word_shift = shift / 64, bit_shift = shift % 64;
  // One word more than the shift needs, so the bits pushed out of the last input word have a place
  // to go.
  std::vector<std::uint64_t> out(words.size() + static_cast<std::size_t>(word_shift) + 1, 0);
  for (std::size_t w = 0; w < words.size(); ++w) {
    out[w + static_cast<std::size_t>(word_shift)] |= words[w] << bit_shift;
    if (bit_shift != 0)
      out[w + static_cast<std::size_t>(word_shift) + 1] |= words[w] >> (64 - bit_shift);
  }
  return out;
}

// Divides in place; returns the remainder.
std::uint64_t divide(std::vector<std::uint64_t>& words, std::uint64_t divisor) {
  unsigned __int128 remainder = 0;
  // Long division from the top word: the remainder stays below the divisor, so remainder x 2^64
  // plus the next word fits in 128 bits.
  for (std::size_t w = words.size(); w-- > 0;) {
    const unsigned __int128 current = (remainder << 64) | words[w];
    words[w] = static_cast<std::uint64_t>(current / divisor);
    remainder = current % divisor;
  }
  return static_cast<std::uint64_t>(remainder);
}

}  // namespace

WideInt WideInt::from_scaled(std::uint64_t magnitude, int shift, bool negative) {
  WideInt result;
  // Places the magnitude at bit `shift`, dropping any bits past the last limb; negation is 0 minus
  // the value in two's complement.
  const int word = shift / 64, bit = shift % 64;
  result.limbs_[static_cast<std::size_t>(word)] |= magnitude << bit;
  if (bit != 0 && word + 1 < kLimbs) {
    result.limbs_[static_cast<std::size_t>(word) + 1] |= magnitude >> (64 - bit);
  }
  return negative ? WideInt{} - result : result;
}

WideInt operator+(const WideInt& a, const WideInt& b) {
  WideInt sum;
  unsigned carry = 0;
  for (int w = 0; w < WideInt::kLimbs; ++w) {
    const std::uint64_t partial = a.limbs_[w] + b.limbs_[w];
    const std::uint64_t total = partial + carry;
    // Each comparison catches one wrap-around. A wrapped partial sum is at most 2^64 - 2, so
    // adding the carry cannot wrap as well, and carry stays 0 or 1.
    carry = (partial < a.limbs_[w]) + (total < partial);
    sum.limbs_[w] = total;
  }
  return sum;
}

WideInt operator-(const WideInt& a, const WideInt& b) {
  WideInt difference;
  unsigned borrow = 0;
  for (int w = 0; w < WideInt::kLimbs; ++w) {
    const std::uint64_t partial = a.limbs_[w] - b.limbs_[w];
    const std::uint64_t total = partial - borrow;
    borrow = (a.limbs_[w] < b.limbs_[w]) + (partial < borrow);
    difference.limbs_[w] = total;
  }
  return difference;
}

bool operator<(const WideInt& a, const WideInt& b) {
  // With equal signs, comparing the limbs as unsigned words from the top gives the order of the
  // two's-complement values, negative ones included.
  if (a.negative() != b.negative()) return a.negative();
  for (int w = WideInt::kLimbs; w-- > 0;) {
    if (a.limbs_[w] != b.limbs_[w]) return a.limbs_[w] < b.limbs_[w];
  }
  return false;
}

std::vector<std::uint64_t> WideInt::magnitude() const {
  const WideInt absolute = negative() ? WideInt{} - *this : *this;
  return {absolute.limbs_.begin(), absolute.limbs_.end()};
}

// Example: 0.75 = 3 x 2^-2 (top bit at -1) and 2 = 1 x 2^1 (top bit at 1) give exponent -2 and
// bits 4, and they scale to 3 and 8. With no nonzero value, both fields stay 0.
KinshipScale kinship_scale(std::span<const double> values) {
  bool any = false;
  int lowest = 0, highest = 0;
  for (double v : values) {
    if (v == 0.0) continue;
    const BinaryParts parts = binary_parts(v);
    const int top = parts.exponent + bit_length(parts.magnitude) - 1;
    lowest = any ? std::min(lowest, parts.exponent) : parts.exponent;
    highest = any ? std::max(highest, top) : top;
    any = true;
  }
  if (!any) return {};
  return {lowest, highest - lowest + 1};
}

__int128 scaled_narrow(double value, const KinshipScale& scale) {
  if (value == 0.0) return 0;
  const BinaryParts parts = binary_parts(value);
  // The shift is not negative when the scale came from values that include this one. A narrow
  // scale keeps the magnitude within kNarrowBits bits.
  const unsigned __int128 magnitude = static_cast<unsigned __int128>(parts.magnitude)
                                      << (parts.exponent - scale.exponent);
  return parts.negative ? -static_cast<__int128>(magnitude) : static_cast<__int128>(magnitude);
}

WideInt scaled_wide(double value, const KinshipScale& scale) {
  if (value == 0.0) return {};
  const BinaryParts parts = binary_parts(value);
  return WideInt::from_scaled(parts.magnitude, parts.exponent - scale.exponent, parts.negative);
}

double round_to_double(bool negative, std::vector<std::uint64_t> magnitude, int exponent,
                       int divisor) {
  int length = bit_length(magnitude);
  if (length == 0) return 0.0;
  // Widened to 56 bits more than the divisor has, the quotient keeps the 53
  // bits a double holds and a rounding bit; the remainder only says whether
  // anything lies below.
  const int working_bits = 56 + bit_length(static_cast<std::uint64_t>(divisor));
  if (length < working_bits) {
    magnitude = shifted_left(magnitude, working_bits - length);
    exponent -= working_bits - length;
  }
  // From here only whether the remainder is zero matters: it lies below the quotient's last bit
  // and feeds the sticky bit.
  const bool remainder = divide(magnitude, static_cast<std::uint64_t>(divisor)) != 0;
  length = bit_length(magnitude);

  // Precision left at this magnitude: 53 bits, fewer among the subnormals.
  const int top_exponent = length - 1 + exponent;
  int precision = 53;
  if (top_exponent < -1022) precision -= -1022 - top_exponent;
  // Below half the smallest subnormal nothing is kept and the rounding bit
  // lies above the value: it rounds to zero.
  const int dropped = length - precision;

  std::uint64_t kept = 0;
  for (int b = length - 1; b >= dropped; --b) kept = (kept << 1) | (bit_at(magnitude, b) ? 1u : 0u);
  const bool round_bit = bit_at(magnitude, dropped - 1);
  const bool sticky = remainder || any_bit_below(magnitude, dropped - 1);
  // Ties go to even: round up when the round bit is set and either something lies below it or the
  // kept bits are odd. If kept reaches 2^53, ldexp still gives the exact power of two.
  if (round_bit && (sticky || (kept & 1u) != 0)) ++kept;
  const double result = std::ldexp(static_cast<double>(kept), exponent + dropped);
  return negative ? -result : result;
}

double to_double(__int128 value, const KinshipScale& scale, int divisor) {
  const bool negative = value < 0;
  // Negating through the unsigned type also handles the most negative __int128; the two halves are
  // passed lowest word first.
  const unsigned __int128 magnitude =
      negative ? -static_cast<unsigned __int128>(value) : static_cast<unsigned __int128>(value);
  return round_to_double(
      negative,
      {static_cast<std::uint64_t>(magnitude), static_cast<std::uint64_t>(magnitude >> 64)},
      scale.exponent, divisor);
}

double to_double(const WideInt& value, const KinshipScale& scale, int divisor) {
  return round_to_double(value.negative(), value.magnitude(), scale.exponent, divisor);
}

}  // namespace plan
