#include "planfiles/data_file_words.h"

#include <string_view>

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

std::optional<std::string> describe_extra_row_values(const datafile::DataFile& file,
                                                     const std::string& path) {
  for (const datafile::UnusedValues& unused : file.unused) {
    if (unused.subject != datafile::ReadSubject::kTableMale &&
        unused.subject != datafile::ReadSubject::kKinshipRow) {
      continue;
    }
    const std::string male = unused.male_id
                                 ? "male " + std::to_string(*unused.male_id)
                                 : "male " + std::to_string(unused.male) + " of the file";
    // The count is of the line's values, as the file's grammar reads them:
    // in the table layout the male's ID is one of them.
    return path + " line " + std::to_string(unused.line) + ", the row of " + male +
           ": the line holds " + std::to_string(unused.on_line) + " values where " +
           std::to_string(unused.read) +
           " are read: are its decimals written with commas (0,25 for 0.25)? A comma separates "
           "values in a data file; write decimal points. Or is the female count on line 1 (" +
           std::to_string(file.data.females) + ") short of the females the rows hold?";
  }
  return std::nullopt;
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
  return path + ": " + std::to_string(count) + (count == 1 ? " kinship value" : " kinship values") +
         " outside 0..1, the first on line " + std::to_string(first_line) +
         ": is the table a relationship matrix (twice the kinship), or are its decimals written "
         "with commas? The plan is the same under a constant factor";
}

}  // namespace pairs
