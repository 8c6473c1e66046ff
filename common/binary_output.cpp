/*
 * Switches the C standard output stream to binary mode on Windows; on other platforms the function
 * does nothing.
 */
#include "common/binary_output.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

namespace common {

void make_standard_output_binary() {
#if defined(_WIN32)
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace common
