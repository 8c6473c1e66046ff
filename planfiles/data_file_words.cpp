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
           "values in a data file; write decimal points";
  }
  return std::nullopt;
}

}  // namespace pairs
