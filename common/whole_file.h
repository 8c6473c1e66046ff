// Output files written whole or not at all.
//
// Each file is written to a temporary file beside its target (beside the file
// a symbolic link leads to, so that the link stays), which is renamed over
// the target only once every file of the call is complete. A failure at any
// step removes every temporary file, so it leaves neither a partial output
// nor a stray file, and existing targets as they were. A new file gets the
// modes the umask gives; a replaced file keeps its own.
//
// A target that exists and is no regular file (a terminal, a pipe,
// /dev/stdout, /dev/full) cannot be replaced: it is written directly, after
// the temporary files, which a failure there removes too.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace common {

struct FileContents {
  std::string path;        // the target as the user named it
  std::string_view bytes;  // its whole contents
};

struct WriteFailure {
  std::string path;            // the target, as the user named it, that failed
  int error_number;            // the system's errno
  std::string reason() const;  // the system's words for it
};

// Moves a finished temporary file over its target, replacing it: returns 0
// or the errno of the failure.
using ReplaceStep = std::function<int(const std::string& from, const std::string& to)>;

// The system's rename, replacing the target on Windows too.
int replace_by_rename(const std::string& from, const std::string& to);

// Writes `files` whole or not at all. Temporary files are renamed over their
// targets last file first, so that the first file, which the others describe,
// appears last. The files go together (a table and its map): should a rename
// fail, the targets this call already replaced go back to what they were (a
// link to each old file, or a copy where the folder takes no links, is kept
// beside it until the last rename), and those it created are removed, so
// that no file stands beside the others' old or missing partners. `replace`
// is the rename of a temporary file over its target, which tests refuse.
std::optional<WriteFailure> write_files_whole(std::span<const FileContents> files,
                                              const ReplaceStep& replace = replace_by_rename);

std::optional<WriteFailure> write_file_whole(const std::string& path, std::string_view bytes);

// Whether both names exist and lead to the same file, so that writing the
// first would replace the second. A program checks each output against its
// inputs with it before its work begins, and refuses an output that is one:
// an input is never replaced.
bool same_file(const std::string& a, const std::string& b);

// Whether two output names lead to one file, there already or not yet
// ("page.html" and "./page.html"): the second written would replace the
// first.
bool same_output(const std::string& a, const std::string& b);

}  // namespace common
