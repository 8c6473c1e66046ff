/*
 * Builds one SVG element in two strings: open_ gathers the attributes of the <svg> tag and body_
 * the title and shapes in call order, and finish joins them, so data may be added after drawing.
 * Numbers go through coordinate, and classes and texts are escaped.
 */
#include "html/svg.h"

#include <charconv>
#include <cmath>

#include "html/escape.h"

namespace html {

std::string coordinate(double value) {
  // -0.0 also equals 0.0 and is replaced by it, so -0.001 prints "0", not "-0".
  const double rounded = std::round(value * 100.0) / 100.0;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, rounded == 0.0 ? 0.0 : rounded,
                                 std::chars_format::fixed, 2);
  std::string out(text, end.ptr);
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

namespace {

void append_class(std::string& out, std::string_view css_class) {
  // An empty class writes no attribute.
  if (css_class.empty()) return;
  out += " class=\"";
  append_escaped(out, css_class);
  out += '"';
}

void append_rect(std::string& out, double x, double y, double width, double height,
                 std::string_view css_class) {
  out += "<rect x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + "\" width=\"" +
         coordinate(width) + "\" height=\"" + coordinate(height) + '"';
  append_class(out, css_class);
  out += "/>";
}

}  // namespace

Svg::Svg(double width, double height, std::string_view description, std::string_view id) {
  // The width equals the view box width and no height is written, so the height follows the view
  // box's proportions.
  open_ = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + coordinate(width) + ' ' +
          coordinate(height) + "\" width=\"" + coordinate(width) + "\" role=\"img\"";
  if (!id.empty()) {
    open_ += " id=\"";
    append_escaped(open_, id);
    open_ += '"';
  }
  body_ = "<title>";
  append_escaped(body_, description);
  body_ += "</title>";
}

void Svg::bar(double x, double y, double width, double height, std::string_view css_class) {
  append_rect(body_, x, y, width, height, css_class);
}

void Svg::cell(double x, double y, double width, double height, std::string_view css_class) {
  append_rect(body_, x, y, width, height, css_class);
}

void Svg::tick(double x1, double y1, double x2, double y2, std::string_view css_class) {
  body_ += "<line x1=\"" + coordinate(x1) + "\" y1=\"" + coordinate(y1) + "\" x2=\"" +
           coordinate(x2) + "\" y2=\"" + coordinate(y2) + '"';
  append_class(body_, css_class);
  body_ += "/>";
}

void Svg::label(double x, double y, std::string_view text, Anchor anchor,
                std::string_view css_class, bool rotated) {
  body_ += "<text x=\"" + coordinate(x) + "\" y=\"" + coordinate(y) + '"';
  if (anchor == Anchor::kMiddle) body_ += " text-anchor=\"middle\"";
  if (anchor == Anchor::kEnd) body_ += " text-anchor=\"end\"";
  if (rotated) {
    // The rotation is about the text's own anchor point, so the label turns in place.
    body_ += " transform=\"rotate(-90 " + coordinate(x) + ' ' + coordinate(y) + ")\"";
  }
  append_class(body_, css_class);
  body_ += '>';
  append_escaped(body_, text);
  body_ += "</text>";
}

void Svg::marks(const std::vector<std::pair<double, double>>& centres, double size,
                std::string_view css_class) {
  if (centres.empty()) return;
  const std::string side = coordinate(size);
  body_ += "<path d=\"";
  for (const auto& [x, y] : centres) {
    // Each mark is one closed subpath of a single path element: for centre (10, 10) and size 4 it
    // writes M8 8h4v4h-4z.
    body_ += 'M' + coordinate(x - size / 2) + ' ' + coordinate(y - size / 2) + 'h' + side + 'v' +
             side + 'h' + coordinate(-size) + 'z';
  }
  body_ += '"';
  append_class(body_, css_class);
  body_ += "/>";
}

void Svg::data(std::string_view name, std::string_view value) {
  // The name goes in as given; only the value is escaped.
  open_ += ' ';
  open_ += name;
  open_ += "=\"";
  append_escaped(open_, value);
  open_ += '"';
}

std::string Svg::finish() const { return open_ + '>' + body_ + "</svg>"; }

}  // namespace html
