/*
 * Converts between narrow file names and std::filesystem::path: on Windows through the ANSI code
 * page, elsewhere by taking the bytes as they are.
 */
#include "common/system_path.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace common {

#if defined(_WIN32)

std::filesystem::path system_path(const std::string& name) {
  // An empty name gives an empty path without making the conversion calls.
  if (name.empty()) return {};
  const int size = static_cast<int>(name.size());
  // The first call, with no buffer, returns the wide length; the second fills a string of exactly
  // that length.
  const int wide_size = MultiByteToWideChar(CP_ACP, 0, name.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name.data(), size, wide.data(), wide_size);
  return std::filesystem::path(wide);
}

std::string system_string(const std::filesystem::path& path) {
  const std::wstring& wide = path.native();
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int narrow_size =
      WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(narrow_size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), size, narrow.data(), narrow_size, nullptr, nullptr);
  return narrow;
}

#else

std::filesystem::path system_path(const std::string& name) { return std::filesystem::path(name); }

std::string system_string(const std::filesystem::path& path) { return path.string(); }

#endif

}  // namespace common
