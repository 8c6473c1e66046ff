/*
 * Turns the data file into KinshipData, or into the planner's message lines and a stop.
 * read_data_file opens the file and reports an open fault itself, then hands the stream to
 * read_data_stream. read_data_stream takes one of three results from read_planner_data: the data,
 * a DataFileError or a CountsRefusal. For either failure it writes the lines through
 * write_data_file_error or write_counts_refusal and then throws RunStopped{1}.
 * write_data_file_error gives the two header faults lines of their own and builds every other
 * fault as one PlainLine that names the file.
 */
#include "driver/data_file.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "common/shown_bytes.h"
#include "driver/console.h"
#include "driver/platform.h"
#include "texts/texts.h"

namespace planner {
namespace {

using datafile::DataFileError;
using datafile::DataFileFault;
using datafile::ExpectedValue;
using datafile::ReadSubject;
using datafile::ShortRead;

constexpr std::size_t kShownTextBytes = 40;

// At most kShownTextBytes bytes of `text`, never half a two-byte character,
// with control bytes replaced so that binary data cannot upset the screen.
std::string shown_text(std::string_view text) {
  return common::shown_bytes(text,
                             {common::ShownEncoding::kShiftJis, kShownTextBytes, '\0', false});
}

void write_text_line(std::ostream& screen, std::string_view text) {
  write_plain_line(screen, PlainLine().text(text));
}

std::string_view expected_text(ExpectedValue expected) {
  switch (expected) {
    case ExpectedValue::kInteger:
      return texts::kExpectInteger;
    case ExpectedValue::kReal:
      return texts::kExpectReal;
    case ExpectedValue::kRepeat:
      return texts::kExpectRepeat;
  }
  // Reached only for a value outside the enumerators; the empty text then adds nothing to the
  // line.
  return {};
}

// Names the read that ran short, as in "雄 11 の行".
void name_short_read(PlainLine& line, const ShortRead& read) {
  switch (read.subject) {
    case ReadSubject::kCounts:
      line.text(texts::kShortLineOfCounts);
      return;
    case ReadSubject::kMaleId:
      line.text(texts::kShortLineOfMaleId);
      return;
    case ReadSubject::kFemaleIds:
      line.text(texts::kShortLineOfFemaleIds);
      return;
    case ReadSubject::kTableMale:
    case ReadSubject::kKinshipRow:
      // A row whose male ID was never read has no number to name, so the unnamed wording is used.
      if (!read.male_id) {
        line.text(texts::kShortLineOfUnnamedMale);
        return;
      }
      // PlainLine sets the integer apart by one blank on each side, so the ID stands framed
      // between the two texts.
      line.text(texts::kShortLineOfMale).integer(*read.male_id);
      line.text(read.subject == ReadSubject::kTableMale ? texts::kShortLineOfMaleTail
                                                        : texts::kShortLineOfKinshipTail);
      return;
  }
}

void write_short_read(PlainLine& line, const ShortRead& read) {
  // The line number is the line the short read began on, not the line where the input ran out.
  line.text(texts::kLineNo).integer(read.line).text(texts::kLineNoTail);
  name_short_read(line, read);
  // Both counts are cast to the long long that integer() takes.
  line.text(texts::kValuesOnLine).integer(static_cast<long long>(read.on_line));
  line.text(texts::kValuesNeeded).integer(static_cast<long long>(read.needed));
  line.text(texts::kValuesRanOut);
}

std::string in_quotes(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// The lines of a header fault: counts below 1, or a line count that fits
// neither layout, with the lines of the whole file.
void write_header_fault(std::ostream& screen, const DataFileError& error) {
  // Counts below 1 need only their one line; every other header fault here is a line count that
  // fits no layout.
  if (error.fault == DataFileFault::kCountsNotPositive) {
    write_text_line(screen, texts::kCountsNotPositive);
    return;
  }
  write_text_line(screen, texts::kLineCountMismatch);
  // One is added for the header line, so 12 lines after the header are reported as a file of 13
  // lines.
  write_plain_line(screen, PlainLine()
                               .text(texts::kLineCountIs)
                               .integer(error.lines_after_header + 1)
                               .text(texts::kLineCountTail));
}

}  // namespace

KinshipData read_data_stream(std::istream& in, const std::string& file_name, std::ostream& screen) {
  PlannerData read = read_planner_data(in, file_name);
  // The result is a local, so its data can be moved out rather than copied.
  if (auto* file = std::get_if<datafile::DataFile>(&read)) return std::move(file->data);
  if (const auto* error = std::get_if<DataFileError>(&read)) {
    write_data_file_error(screen, *error);
  } else {
    // Neither the data nor an error, so this is the refusal; std::get would throw for any other
    // case.
    write_counts_refusal(screen, std::get<CountsRefusal>(read));
  }
  // The message is already on the screen when the stop is thrown, so the caller only ends with
  // status 1.
  throw RunStopped{1};
}

KinshipData read_data_file(const std::string& path, std::ostream& screen) {
  // The typed path is what gets opened, while the name exactly as given is the one messages show.
  datafile::Result<std::ifstream> file = datafile::open_data_file(typed_path(path), path);
  if (!file.ok()) {
    write_data_file_error(screen, file.error());
    throw RunStopped{1};
  }
  return read_data_stream(file.value(), path, screen);
}

void write_counts_refusal(std::ostream& screen, const CountsRefusal& refusal) {
  // The three checks are independent, so one refusal can write up to three lines, the males' line
  // first.
  if (refusal.too_many_males) write_text_line(screen, texts::kTooManyMales);
  if (refusal.too_many_females) write_text_line(screen, texts::kTooManyFemales);
  if (refusal.females_not_multiple) write_text_line(screen, texts::kFemalesNotMultiple);
}

void write_data_file_error(std::ostream& screen, const DataFileError& error) {
  // The header faults do not name the file, so they leave before the file-name prefix is built.
  if (error.fault == DataFileFault::kCountsNotPositive ||
      error.fault == DataFileFault::kLineCountFitsNoLayout) {
    write_header_fault(screen, error);
    return;
  }
  PlainLine line;
  line.text(texts::kDataFileIs).text(in_quotes(error.file_name));
  switch (error.fault) {
    case DataFileFault::kCannotOpen:
      line.text(texts::kCannotOpen).text(error.reason);
      break;
    case DataFileFault::kNotRegularFile:
      line.text(texts::kCannotOpen).text(texts::kNotRegularFile);
      break;
    case DataFileFault::kUnreadableValue:
      line.text(texts::kLineNo).integer(error.line).text(texts::kLineNoTail);
      line.text(in_quotes(shown_text(error.text))).text(texts::kCannotRead);
      line.text(expected_text(error.expected));
      break;
    case DataFileFault::kUnexpectedEnd:
      // A recorded short read says more than the bare end of input, so it takes precedence over
      // it.
      if (error.short_read) {
        write_short_read(line, *error.short_read);
        break;
      }
      line.text(texts::kLineNo).integer(error.line).text(texts::kLineNoTail);
      line.text(texts::kUnexpectedEnd).text(expected_text(error.expected));
      break;
    case DataFileFault::kReadFailed:
      line.text(texts::kLineNo).integer(error.line).text(texts::kLineNoTail);
      line.text(texts::kReadFailed).text(error.reason);
      break;
    // Listed only so that the switch covers every fault; both already returned above.
    case DataFileFault::kCountsNotPositive:
    case DataFileFault::kLineCountFitsNoLayout:
      break;
  }
  write_plain_line(screen, line);
}

}  // namespace planner
