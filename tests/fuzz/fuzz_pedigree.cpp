// Any bytes as a pedigree: the reader refuses the table with one message
// naming the file and a line that is in it, or the checks build a pedigree
// whose parents are animals of it and never the animal itself; a pedigree
// without errors gives kinship values between 0 and 1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/csv_reader.h"
#include "pedigree/checks.h"
#include "pedigree/kinship.h"
#include "pedigree/pedigree_reader.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using planner::fuzz::check;

// Whatever other columns hold, the IDs and parents read are UTF-8.
void check_read_fields_are_utf8(const kinship::PedigreeTable& table) {
  for (const kinship::PedigreeRow& row : table.rows) {
    for (const std::string* field : {&row.id, &row.sire, &row.dam}) {
      try {
        common::check_utf8_value(*field, "fuzz.csv", row.line, "in a field read");
      } catch (const common::CsvError&) {
        check(false, "a field read that is not UTF-8");
      }
    }
  }
}

long long line_count(std::string_view bytes) {
  long long lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

void check_messages(const kinship::Diagnostics& diagnostics) {
  for (const std::string& message : diagnostics.errors) {
    check(message.rfind("fuzz.csv", 0) == 0, "a message that does not name the file");
  }
  for (const kinship::Warning& warning : diagnostics.warnings) {
    check(warning.text.rfind("fuzz.csv", 0) == 0, "a warning that does not name the file");
  }
}

void check_pedigree_links(const kinship::Pedigree& pedigree) {
  const std::int32_t n = pedigree.size();
  check(pedigree.sire.size() == pedigree.ids.size() && pedigree.dam.size() == pedigree.ids.size(),
        "parent lists of another size");
  for (std::int32_t a = 0; a < n; ++a) {
    check(pedigree.find(pedigree.ids[a]) == a, "an ID that does not find its animal");
    for (std::int32_t p : {pedigree.sire[a], pedigree.dam[a]}) {
      check(p == kinship::Pedigree::kUnknown || (p >= 0 && p < n), "a parent out of range");
      check(p != a, "an animal its own parent");
    }
  }
}

// The first few animals as males, the next few as females.
void check_values(const kinship::Pedigree& pedigree) {
  kinship::Candidates candidates;
  const std::int32_t n = pedigree.size();
  for (std::int32_t a = 0; a < n && a < 6; ++a) {
    (a < (n + 1) / 2 ? candidates.males : candidates.females).push_back(a);
  }
  if (candidates.males.empty() || candidates.females.empty()) return;
  const kinship::KinshipTable table = kinship::compute_kinship(pedigree, candidates);
  for (double f : table.kinship) check(f >= 0.0 && f <= 1.0 + 1e-12, "kinship outside [0, 1]");
  for (double f : table.inbreeding)
    check(f >= 0.0 && f <= 1.0 + 1e-12, "inbreeding outside [0, 1]");
  for (double g : table.equivalent_generations) check(std::isfinite(g) && g >= 0.0, "generations");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  kinship::Diagnostics diagnostics;
  kinship::ReadOptions options;
  options.unknown_tokens = {"unknown"};
  kinship::PedigreeTable table;
  try {
    table = kinship::read_pedigree(bytes, "fuzz.csv", options, diagnostics);
  } catch (const kinship::InputError& error) {
    const std::string message = error.what();
    check(message.rfind("fuzz.csv:", 0) == 0, "an input error without the file");
    // "fuzz.csv: ..." is a fault of the whole file (its encoding), with no line.
    if (message.rfind("fuzz.csv: ", 0) == 0) return 0;
    const long long line = std::stoll(message.substr(9));
    check(line >= 1 && line <= line_count(bytes) + 1, "an input error outside the file");
    return 0;
  }
  check_read_fields_are_utf8(table);
  const kinship::Pedigree pedigree = kinship::check_pedigree(std::move(table), diagnostics);
  check_messages(diagnostics);
  check_pedigree_links(pedigree);
  if (diagnostics.errors.empty()) check_values(pedigree);
  return 0;
}
