/*
 * Checks csv_field against a table of texts. A field is quoted for a comma, a quote, a line feed
 * or a carriage return, with inner quotes doubled. With the second argument true, blanks at either
 * end are quoted too, while an inner tab and UTF-8 bytes are left as they are.
 */
#include "common/csv_field.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(CsvField, QuotedOnlyWhereAReaderWouldOtherwiseSplitOrTrimIt) {
  struct Case {
    const char* text;
    const char* plain;        // as the pairs CSV writes it
    const char* edge_blanks;  // with blanks at the ends quoted too
  };
  const Case cases[] = {
      {"", "", ""},
      {"DE 0123", "DE 0123", "DE 0123"},
      {"a,1", "\"a,1\"", "\"a,1\""},
      {"b \"x\"", "\"b \"\"x\"\"\"", "\"b \"\"x\"\"\""},
      {"\"", "\"\"\"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\"", "\"two\nlines\""},
      {"cr\r", "\"cr\r\"", "\"cr\r\""},
      {" lead", " lead", "\" lead\""},
      {"trail ", "trail ", "\"trail \""},
      {"tab\tinside", "tab\tinside", "tab\tinside"},
      {"\xE3\x81\x82", "\xE3\x81\x82", "\xE3\x81\x82"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(csv_field(c.text), c.plain) << c.text;
    EXPECT_EQ(csv_field(c.text, true), c.edge_blanks) << c.text;
  }
}

}  // namespace
}  // namespace common
