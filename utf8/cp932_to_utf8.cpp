#include "utf8/cp932_to_utf8.h"

#include <cerrno>
#include <system_error>

namespace utf8 {
namespace {

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

}  // namespace

Cp932ToUtf8::Cp932ToUtf8() : descriptor_(iconv_open("UTF-8", "CP932")) {
  if (descriptor_ == kNoDescriptor) {
    throw std::system_error(errno, std::generic_category(), "iconv_open UTF-8 from CP932");
  }
}

Cp932ToUtf8::~Cp932ToUtf8() { iconv_close(descriptor_); }

std::string Cp932ToUtf8::convert(std::string_view bytes) {
  pending_ += bytes;
  std::string converted;
  // Every CP932 character becomes at most 3 UTF-8 bytes; the replacement too.
  char buffer[4096];
  char* in = pending_.data();
  std::size_t in_left = pending_.size();
  while (in_left > 0) {
    char* out = buffer;
    std::size_t out_left = sizeof buffer;
    const std::size_t result = iconv(descriptor_, &in, &in_left, &out, &out_left);
    converted.append(buffer, static_cast<std::size_t>(out - buffer));
    if (result != static_cast<std::size_t>(-1)) break;
    if (errno == E2BIG) continue;  // the buffer is full: empty it and go on
    if (errno == EINVAL) break;    // a character cut off at the end: keep it back
    // EILSEQ: a byte that begins no character here. It is shown as the
    // replacement and skipped, so that one bad byte never stops the screen.
    converted += kReplacementCharacter;
    ++in;
    --in_left;
  }
  pending_.erase(0, pending_.size() - in_left);
  return converted;
}

std::string Cp932ToUtf8::finish() {
  std::string converted;
  for (std::size_t i = 0; i < pending_.size(); ++i) converted += kReplacementCharacter;
  pending_.clear();
  return converted;
}

}  // namespace utf8
