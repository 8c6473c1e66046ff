// The one palette of every page. Values are coloured on a sequential scale
// from light yellow to dark blue whose lightness falls steadily from one
// step to the next, so that it reads for colour-blind readers and in
// black-and-white print as light to dark; what is not a value (a planned
// pair, an excluded pair, a mean) is told by a shape, an outline or a
// hatching besides its colour.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace html {

// Nine steps, lightest (lowest value) first.
inline constexpr std::array<std::string_view, 9> kSequential = {"#ffffd9", "#edf8b1", "#c7e9b4",
                                                                "#7fcdbb", "#41b6c4", "#1d91c0",
                                                                "#225ea8", "#253494", "#081d58"};

inline constexpr std::string_view kInk = "#000000";     // text, axes, marks
inline constexpr std::string_view kPaper = "#ffffff";   // background, inside of marks
inline constexpr std::string_view kShade = "#bdbdbd";   // the background of a comparison
inline constexpr std::string_view kAccent = "#d95f02";  // a flag, always beside a word or sign

// The step of `value` on a scale from `low` to `high`: 0 at or below `low`,
// the last at or above `high`; 0 for an empty scale.
int sequential_step(double value, double low, double high);

// The CSS class of a step ("q0" ... "q8") and the style rules of every class
// the palette defines (fills of the steps, hatchings, marks), for the page's
// style sheet.
std::string_view step_class(int step);
std::string palette_css();

}  // namespace html
