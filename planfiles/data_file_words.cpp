#include "planfiles/data_file_words.h"

#include <string_view>

#include "common/counted.h"
#include "common/shown_bytes.h"

namespace pairs {
namespace {

// A value of a data file, whose text may be Shift_JIS: printable ASCII only.
std::string shown(std::string_view bytes) {
  return common::shown_bytes(bytes,
                             {common::ShownEncoding::kAscii, common::kWholeText, '"', false});
}

std::string expected_value(datafile::ExpectedValue expected) {
  switch (expected) {
    case datafile::ExpectedValue::kInteger:
      return "a whole number (a count or an ID) is expected";
    case datafile::ExpectedValue::kReal:
      return "a number (a kinship coefficient) is expected";
    case datafile::ExpectedValue::kRepeat:
      return "a repeat factor is a whole number of at least 1";
  }
  return {};
}

}  // namespace

std::string describe(const datafile::DataFileError& error) {
  const std::string where = error.file_name + " line " + std::to_string(error.line) + ": ";
  switch (error.fault) {
    case datafile::DataFileFault::kUnreadableValue:
      return where + "cannot read " + shown(error.text) + ": " + expected_value(error.expected);
    case datafile::DataFileFault::kUnexpectedEnd:
      return where + "the file ends before all values are read";
    case datafile::DataFileFault::kCannotOpen:
      return error.file_name + ": cannot be opened: " + error.reason;
    case datafile::DataFileFault::kNotRegularFile:
      return error.file_name + ": cannot be opened: not a regular file";
    case datafile::DataFileFault::kReadFailed:
      return where + "reading failed: " + error.reason;
    case datafile::DataFileFault::kCountsNotPositive:
      return error.file_name + ": the male and female counts must both be at least 1";
    case datafile::DataFileFault::kLineCountFitsNoLayout:
      return error.file_name +
             ": its line count fits neither layout (after the header: females + 2 x males "
             "lines for the list, males + 1 for the table)";
  }
  return where;
}

namespace {

bool is_row(const datafile::UnusedValues& unused) {
  return unused.subject == datafile::ReadSubject::kTableMale ||
         unused.subject == datafile::ReadSubject::kKinshipRow;
}

// The first read of `file` that left numbers (not a name or a note) after
// its values and `is_wanted` takes.
template <typename Wanted>
const datafile::UnusedValues* first_numbers_left(const datafile::DataFile& file, Wanted is_wanted) {
  for (const datafile::UnusedValues& unused : file.unused) {
    if (unused.numbers_left > 0 && is_wanted(unused)) return &unused;
  }
  return nullptr;
}

// The female ID line of the table layout holding more IDs than line 1 says.
const datafile::UnusedValues* female_ids_beyond_count(const datafile::DataFile& file) {
  if (file.layout != datafile::Layout::kTable) return nullptr;
  return first_numbers_left(file, [](const datafile::UnusedValues& unused) {
    return unused.subject == datafile::ReadSubject::kFemaleIds;
  });
}

// "line 2 holds 5 female IDs where line 1 says 4 females"
std::string ids_beyond_count(const datafile::UnusedValues& ids, const datafile::DataFile& file) {
  return "line " + std::to_string(ids.line) + " holds " +
         std::to_string(ids.read + ids.numbers_left) + " female IDs where line 1 says " +
         common::counted(file.data.females, "female");
}

// "line 3, the row of male 11"
std::string row_named(const datafile::UnusedValues& row) {
  const std::string male = row.male_id ? "male " + std::to_string(*row.male_id)
                                       : "male " + std::to_string(row.male) + " of the file";
  return "line " + std::to_string(row.line) + ", the row of " + male;
}

// "holds 6 values where 5 are read": the count is of the line's numbers, as
// the file's grammar reads them (in the table layout the male's ID is one).
std::string row_values(const datafile::UnusedValues& row) {
  return "holds " + std::to_string(row.read + row.numbers_left) + " values where " +
         std::to_string(row.read) + " are read";
}

}  // namespace

std::optional<std::string> describe_extra_row_values(const datafile::DataFile& file,
                                                     const std::string& path) {
  const datafile::UnusedValues* row = first_numbers_left(file, is_row);
  if (row == nullptr) return std::nullopt;
  // The row holds a value for each female ID of line 2 (and the male's ID):
  // a female added to the table but not to line 1.
  const datafile::UnusedValues* ids = female_ids_beyond_count(file);
  if (ids != nullptr && row->read + row->numbers_left == ids->read + ids->numbers_left + 1) {
    const std::string fault = "the female count on line 1 is short of the females";
    return path + " " + ids_beyond_count(*ids, file) + ", and " + row_named(*row) + ", " +
           row_values(*row) + ": " + fault + "; correct it there";
  }
  return path + " " + row_named(*row) + ": the line " + row_values(*row) +
         ": are its decimals written with commas (0,25 for 0.25)? A comma separates values in a "
         "data file; write decimal points. Or is the female count on line 1 (" +
         std::to_string(file.data.females) + ") short of the females the rows hold?";
}

std::optional<std::string> describe_female_ids_left_unread(const datafile::DataFile& file,
                                                           const std::string& path) {
  const datafile::UnusedValues* ids = female_ids_beyond_count(file);
  if (ids == nullptr) return std::nullopt;
  const bool one = ids->numbers_left == 1;
  std::string text = path + " " + ids_beyond_count(*ids, file) + ": the " +
                     (one ? "ID" : std::to_string(ids->numbers_left) + " IDs") +
                     " after the first " + std::to_string(ids->read);
  if (!ids->numbers_text.empty()) text += ", " + shown(ids->numbers_text) + ",";
  return text + (one ? " is" : " are") +
         " left unread, as the planner reads the file; the rows hold the values of " +
         common::counted(file.data.females, "female") + ", as line 1 says";
}

std::optional<std::string> describe_values_outside_unit(const datafile::DataFile& file,
                                                        const std::string& path) {
  const datafile::KinshipData& data = file.data;
  long long count = 0;
  long long first_line = 0;
  for (int i = 1; i <= data.males; ++i) {
    for (int j = 1; j <= data.females; ++j) {
      const double value = data.k(i, j);
      if (value >= 0.0 && value <= 1.0) continue;
      // Each read of a file read whole takes one line.
      if (count++ == 0) {
        first_line =
            file.layout == datafile::Layout::kTable ? 2LL + i : 1LL + data.males + data.females + i;
      }
    }
  }
  if (count == 0) return std::nullopt;
  return path + ": " + common::counted(count, "kinship value") +
         " outside 0..1, the first on line " + std::to_string(first_line) +
         ": is the table a relationship matrix (twice the kinship), or are its decimals written "
         "with commas? The plan is the same under a constant factor";
}

}  // namespace pairs
