// What the companion program works on: a pedigree as read from its file, the
// checked pedigree with its parents resolved to indices, and the messages of
// the checks.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/shown_bytes.h"
#include "pedigree/id_index.h"
#include "pedigree/kind_count.h"

namespace kinship {

enum class Sex : std::uint8_t { kUnknown, kMale, kFemale };

// A sex as the programs' tables write it: "male", "female", or empty when
// unknown.
inline const char* sex_word(Sex sex) {
  return sex == Sex::kMale ? "male" : sex == Sex::kFemale ? "female" : "";
}

// A birth year that the file does not give.
inline constexpr int kNoYear = -1;

// One row of the pedigree file, as written there. An unknown parent is the
// empty string whatever token the file used for it.
struct PedigreeRow {
  std::string id, sire, dam;
  Sex sex = Sex::kUnknown;
  int born = kNoYear;
  long long line = 0;  // physical line of the file, the header being line 1
  std::string kept;    // the field of ReadOptions::kept_column, as written
};

struct PedigreeTable {
  std::string file_name;
  std::vector<PedigreeRow> rows;  // in file order
  bool has_sex = false, has_born = false;
  bool no_sexes = false;  // one pool of parents (ReadOptions::no_sexes)
};

// The pedigree after its checks: one animal per ID, parents as indices.
// Animals keep their file order; parents that had no row of their own follow
// them.
struct Pedigree {
  static constexpr std::int32_t kUnknown = -1;  // an unknown parent

  std::string file_name;
  std::vector<std::string> ids;
  std::vector<std::int32_t> sire, dam;  // index of each parent, or kUnknown
  std::vector<Sex> sex;
  std::vector<int> born;        // year, or kNoYear
  std::vector<long long> line;  // line of the animal's row; 0 for a parent
                                // that had none (added as a founder)
  IdIndex index;                // ID -> animal
  // One pool of parents: sire and dam are the two parent places, either
  // filled by any animal, both by one in selfing. Sexes are not checked.
  bool no_sexes = false;

  std::int32_t size() const { return static_cast<std::int32_t>(ids.size()); }
  std::int32_t find(std::string_view id) const { return index.find(id, ids); }
};

// A warning about the data, with the animals it is about, so that those
// touching the candidates or their ancestors can be shown first and in full
// and the rest counted by kind.
struct Warning {
  std::string kind;       // the warnings of this kind in the plural: "parents without a row"
  std::string file_name;  // the file a count of this kind names
  std::string text;       // the whole message, "file:line: ..."
  std::vector<std::string> animals;  // pedigree IDs; none: about the candidates as a whole
};

// Errors stop the run before anything is written; warnings are shown and the
// run goes on. Each message names the file, the line and the IDs concerned.
struct Diagnostics {
  std::vector<std::string> errors;
  std::vector<Warning> warnings;
};

// A value from an input as a message shows it: in single quotes, at most 40
// bytes, control bytes as '?' so that they cannot act on the terminal.
inline std::string shown(std::string_view value) {
  return common::shown_bytes(value, {common::ShownEncoding::kUtf8, 40, '\'', true});
}

// A long list of one kind of message shows its first kShownPerKind, then one
// line with the count of the rest.
inline constexpr std::size_t kShownPerKind = 20;

inline void append_kind(std::vector<std::string>& out, const std::vector<std::string>& messages,
                        std::string_view file_name, std::string_view kind) {
  for (std::size_t k = 0; k < messages.size() && k < kShownPerKind; ++k) out.push_back(messages[k]);
  if (messages.size() > kShownPerKind) {
    const std::size_t more = messages.size() - kShownPerKind;
    out.push_back(std::string(file_name) + ": ... and " + std::to_string(more) + " more " +
                  kind_for_count(more, kind));
  }
}

// An input that cannot be read at all (a file that does not open, a header
// without the needed columns, a broken line). The message carries the file
// and the line.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// "file:line: " as every message starts.
inline std::string where(std::string_view file_name, long long line) {
  return std::string(file_name) + ":" + std::to_string(line) + ": ";
}

}  // namespace kinship
