// A process of its own (the heap must be fresh): after prefer_large_pages the
// advised part of the heap is untouched, so that every large page in it can
// still be had, and the blocks allocated next lie inside it (but for a few
// bytes at the start of the first one). Exits 0 when
// both hold, 1 when not, 77 (skipped) where the heap is not advised at all
// (no large pages on this system, or another allocator such as a
// sanitizer's).
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/large_pages.h"

namespace {

struct Mapping {
  std::uintptr_t begin = 0, end = 0;
  long rss_kb = 0;
};

// The mappings the system marks as advised for large pages. Reads into
// static storage: an allocation here would touch the heap being checked.
int advised_mappings(Mapping* found, int capacity) {
  static char text[1 << 20];
  const int fd = open("/proc/self/smaps", O_RDONLY);
  if (fd < 0) return 0;
  std::size_t length = 0;
  for (ssize_t got = 0; (got = read(fd, text + length, sizeof text - 1 - length)) > 0;) {
    length += static_cast<std::size_t>(got);
  }
  close(fd);
  text[length] = '\0';
  int count = 0;
  Mapping current;
  for (char* line = text; *line != '\0' && count < capacity;) {
    char* next = std::strchr(line, '\n');
    if (next != nullptr) *next = '\0';
    unsigned long begin = 0, end = 0;
    if (std::sscanf(line, "%lx-%lx ", &begin, &end) == 2) {
      current = Mapping{begin, end, 0};
    } else if (std::strncmp(line, "Rss:", 4) == 0) {
      current.rss_kb = std::strtol(line + 4, nullptr, 10);
    } else if (std::strncmp(line, "VmFlags:", 8) == 0 && std::strstr(line, " hg") != nullptr) {
      found[count++] = current;
    }
    if (next == nullptr) break;
    line = next + 1;
  }
  return count;
}

}  // namespace

int main() {
  common::prefer_large_pages();
  static Mapping advised[64];
  const int count = advised_mappings(advised, 64);
  if (count == 0) return 77;
  for (int k = 0; k < count; ++k) {
    const Mapping& m = advised[k];
    if (m.rss_kb != 0) {
      std::fprintf(stderr, "advised heap already touched: %ld KiB\n", m.rss_kb);
      return 1;
    }
  }
  const std::size_t bytes = std::size_t{4} << 20;
  auto* block = static_cast<char*>(std::malloc(bytes));
  const auto at = reinterpret_cast<std::uintptr_t>(block);
  for (int k = 0; k < count; ++k) {
    const Mapping& m = advised[k];
    // Only the block's first bytes may lie below the first large page.
    if (at + 4096 > m.begin && at + bytes <= m.end) {
      std::free(block);
      return 0;
    }
  }
  std::fprintf(stderr, "a 4 MiB block outside the advised heap\n");
  return 1;
}
