// A page opened in headless Chromium with the network cut
// (tests/support/browse_page.sh): its DOM after its scripts ran, and
// whether it asked for anything from the network. Tests that use it define
// BROWSE_PAGE_SCRIPT as the script's path.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace planner::testing {

struct BrowsedPage {
  int status = -1;  // the script's: 0 opened, 3 fetched something, 1 browser failure
  std::string dom;
  std::string messages;  // what the script said (the URLs a page asked for)
};

// `screenshot`, when given, is written too (a PNG of 1400 x 1800 pixels).
inline BrowsedPage browse_page(const std::filesystem::path& page,
                               const std::filesystem::path& screenshot = {}) {
  const std::filesystem::path dom = page.string() + ".dom.html";
  const std::filesystem::path messages = page.string() + ".browse.txt";
  std::string command = "'" BROWSE_PAGE_SCRIPT "' '" + page.string() + "' '" + dom.string() + "'";
  if (!screenshot.empty()) command += " '" + screenshot.string() + "'";
  command += " 2> '" + messages.string() + "'";
  const int status = std::system(command.c_str());
  BrowsedPage browsed;
  browsed.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  browsed.dom = read_bytes(dom);
  browsed.messages = read_bytes(messages);
  std::filesystem::remove(dom);
  std::filesystem::remove(messages);
  return browsed;
}

// How many times `needle` occurs in `text`.
inline std::size_t occurrences(const std::string& text, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace planner::testing
