// Text placed in a page: every character with a meaning in HTML or SVG
// markup written as a character reference, so that any ID or file name
// (Japanese, quotes, angle brackets) shows as it is and cannot end an
// element or an attribute.
#pragma once

#include <string>
#include <string_view>

namespace html {

// `text` with & < > " ' as references; valid for element content and for
// attribute values in either quote.
std::string escaped(std::string_view text);

// The same, appended to `out`: for writers of many texts.
void append_escaped(std::string& out, std::string_view text);

}  // namespace html

namespace html {

// `text` as a JSON string, quotes included, for data a page's script reads.
// '<' and '>' are written as \u003c and \u003e so that no text can end the
// script element that holds it.
std::string json_string(std::string_view text);

}  // namespace html
