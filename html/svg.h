// A picture in SVG, drawn from a few primitives named for what they draw.
// Coordinates are in the picture's own units (its view box), which the page
// scales to its width; classes come from the palette (html/palette.h).
// Every text is escaped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace html {

enum class Anchor { kStart, kMiddle, kEnd };

class Svg {
 public:
  // `description` is read out by screen readers and shown by a browser
  // that cannot draw; `id` may be empty.
  Svg(double width, double height, std::string_view description, std::string_view id = "");

  // A filled rectangle: a bar of a chart.
  void bar(double x, double y, double width, double height, std::string_view css_class);
  // A short straight line: an axis tick, a mean's line, a range's end.
  void tick(double x1, double y1, double x2, double y2, std::string_view css_class);
  // One cell of a heat map; `width` and `height` are the grid's.
  void cell(double x, double y, double width, double height, std::string_view css_class);
  // Text at (x, y), its baseline at y; `rotated` turns it to read upwards.
  void label(double x, double y, std::string_view text, Anchor anchor = Anchor::kStart,
             std::string_view css_class = "", bool rotated = false);
  // Small square marks, one centred at each point of `centres` (pairs of
  // coordinates), as one path: a planned pair on a map.
  void marks(const std::vector<std::pair<double, double>>& centres, double size,
             std::string_view css_class);
  // Attributes of the outermost element for the page's script (written
  // raw: names and values must be markup-safe; values are escaped).
  void data(std::string_view name, std::string_view value);

  // The whole <svg> element.
  std::string finish() const;

 private:
  std::string open_, body_;
};

// A coordinate as the pictures write it: at most two decimals, no trailing
// zeros ("12.5", "3", "-0.25").
std::string coordinate(double value);

}  // namespace html
