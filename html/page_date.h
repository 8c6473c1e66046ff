// The date a page shows: today's, or for a reproducible run the one that
// SOURCE_DATE_EPOCH gives (seconds since 1970, the convention of
// reproducible builds), so that two runs of a check write the same bytes.
#pragma once

#include <optional>
#include <string>

namespace html {

// "YYYY-MM-DD" (UTC) of `source_date_epoch` when it is given and is a whole
// number of seconds, else of now.
std::string page_date(const char* source_date_epoch);

}  // namespace html
