// File names as the programs receive them (command-line arguments) and as the
// file system library takes them.
#pragma once

#include <filesystem>
#include <string>

namespace common {

// The file system's name of `name`, a file name in the system's narrow
// encoding: on Windows its ANSI code page, in which the command line arrives
// and which the C library's narrow calls read (the file system library would
// read the bytes in another encoding, so a Japanese name on a Japanese
// Windows would name another file); elsewhere the bytes are the name.
std::filesystem::path system_path(const std::string& name);

// The narrow name of `path`, the inverse of system_path.
std::string system_string(const std::filesystem::path& path);

}  // namespace common
