/*
 * Places a value on the nine-step sequential scale and writes the style rules for the step classes
 * that step_class names and for the marks, lines and hatchings.
 */
#include "html/palette.h"

#include <cmath>
#include <string>

namespace html {

int sequential_step(double value, double low, double high) {
  const int last = static_cast<int>(kSequential.size()) - 1;
  // Written as negations so that NaN bounds or a NaN value also give step 0.
  if (!(low < high) || !(value > low)) return 0;
  if (value >= high) return last;
  // Equal-width bins: from 0 to 1, a value of 0.5 gives floor(0.5 * 9) = 4; the clamp catches a
  // product that rounds up to 9.
  const int step = static_cast<int>(std::floor((value - low) / (high - low) * (last + 1)));
  return step > last ? last : step;
}

std::string_view step_class(int step) {
  static constexpr std::array<std::string_view, kSequential.size()> kClasses = {
      "q0", "q1", "q2", "q3", "q4", "q5", "q6", "q7", "q8"};
  // The step must be 0 .. 8, as sequential_step gives it.
  return kClasses[static_cast<std::size_t>(step)];
}

std::string palette_css() {
  std::string css;
  for (std::size_t step = 0; step < kSequential.size(); ++step) {
    // Each step sets both fill and background, so one class colours SVG shapes and HTML cells
    // alike.
    css += ".q" + std::to_string(step) + "{fill:" + std::string(kSequential[step]) +
           ";background:" + std::string(kSequential[step]) + "}";
  }
  css += ".ink{fill:" + std::string(kInk) + ";stroke:none}";
  css +=
      ".shade{fill:" + std::string(kShade) + ";stroke:" + std::string(kInk) + ";stroke-width:0.5}";
  css += ".solid{stroke:" + std::string(kInk) + ";stroke-width:2;fill:none}";
  css += ".dashed{stroke:" + std::string(kInk) + ";stroke-width:2;stroke-dasharray:6 4;fill:none}";
  css += ".axis{stroke:" + std::string(kInk) + ";stroke-width:1;fill:none}";
  css += ".grid{stroke:" + std::string(kShade) + ";stroke-width:0.5;fill:none}";
  css += ".range{fill:" + std::string(kSequential[1]) + ";stroke:" + std::string(kInk) +
         ";stroke-width:0.5;stroke-dasharray:2 2}";
  css += ".mark{fill:" + std::string(kPaper) + ";stroke:" + std::string(kInk) + ";stroke-width:1}";
  css += ".forbidden{fill:url(#hatch-cross)}";
  css += ".capped{fill:url(#hatch-diagonal)}";
  css += ".flag{color:" + std::string(kAccent) + ";font-weight:bold}";
  return css;
}

}  // namespace html
