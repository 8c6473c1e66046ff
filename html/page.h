// One self-contained page: UTF-8, its style sheet (screen and A4 print) and
// its small script (a tip on hover, tables sorted by a click on a column's
// heading) written in it, nothing fetched from anywhere (its content
// security policy forbids every fetch). The page is built from sections of
// text, figures, pictures (html/svg.h) and tables; every text is escaped.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html/svg.h"

namespace html {

// A figure of the page's summary and one line on what it means; `tip`, when
// not empty, is shown on hover (the exact value beside a rounded one).
struct Figure {
  Figure(std::string name_, std::string value_, std::string meaning_, std::string tip_ = "")
      : name(std::move(name_)),
        value(std::move(value_)),
        meaning(std::move(meaning_)),
        tip(std::move(tip_)) {}
  std::string name, value, meaning, tip;
};

struct Column {
  std::string name;
  bool numeric = false;  // sorted as numbers, empty cells last
};

struct Cell {
  Cell() = default;
  Cell(std::string text_, std::string markup_ = "", std::string tip_ = "")
      : text(std::move(text_)), markup(std::move(markup_)), tip(std::move(tip_)) {}
  std::string text;
  std::string markup;  // written raw after the text (a small picture), or empty
  std::string tip;     // shown on hover (the exact value of a rounded figure), or empty
};

// A number for a reader (common/reader_figure.h) with its exact value
// (common/shortest_decimal.h) in the tip; a figure that rounds to nothing
// it lost has no tip.
Cell figure_cell(double value);
Figure figure(std::string name, double value, std::string meaning);

// Past this many rows a table shows its first rows only and says where the
// rest are: a browser takes seconds over a table of tens of thousands.
inline constexpr std::size_t kShownRows = 2000;

struct Row {
  // Attributes of the row element for scripts (names markup-safe, values
  // escaped).
  std::vector<std::pair<std::string, std::string>> attributes;
  std::vector<Cell> cells;
};

struct Table {
  std::string caption;
  std::vector<Column> columns;
  std::vector<Row> rows;
  // Shown above the table when `rows` holds only the first of its rows
  // (cut_words says so), or empty.
  std::string cut_note;
};

// An item of a folded list: its text and the attributes of its element for
// scripts (names markup-safe, values escaped).
struct ListItem {
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
};

// The words over a table cut to its first `shown` of `all` rows: "The first
// 2000 of 50000 animals by rank are shown; ranked.csv has them all."
std::string cut_words(std::size_t shown, std::size_t all, std::string_view noun,
                      std::string_view order, std::string_view where);

// A picture whose cells show a tip on hover: the grid's place in the
// picture and the data the tip is made of. The tip of the cell in row r and
// column c reads "ROW_NOUN rows[r], COLUMN_NOUN columns[c]: VALUE_NOUN
// values[i]" and notes[i] where there is one, i = r * columns + c.
struct GridTips {
  double x = 0, y = 0, cell_width = 0, cell_height = 0;
  std::string row_noun, column_noun, value_noun;
  std::vector<std::string> rows, columns, values;
  std::vector<std::pair<std::size_t, std::string>> notes;  // (i, note), any order
  // The grid is symmetric and `values` holds its upper triangle only (r <= c,
  // row by row): half the size for a map of a group with itself.
  bool symmetric = false;
};

// A map of many cells (a million and more) drawn by the page's own script on
// a canvas, one pixel per cell scaled up, rather than as an element per
// cell: a browser takes seconds over tens of thousands of SVG elements. The
// canvas keeps its cells countable in the document: data-classes holds one
// digit per cell, row by row, its palette step (html/palette.h).
struct CanvasGrid {
  std::size_t rows = 0, columns = 0;
  // '0' .. '8' (a palette step), or 'x' (hatched across: a forbidden pair)
  // or 'y' (hatched grey: a pair above a cap), rows * columns of them.
  std::string classes;
  std::string description;  // read out by screen readers
  int width = 600;          // the widest it is shown, in CSS pixels
  // Each cell's size on the canvas, in its pixels; 1 x 1 draws a million
  // cells as one image.
  int cell_width = 1, cell_height = 1;
  // Cells (r * columns + c) marked by a small white square: planned pairs.
  std::vector<std::size_t> marks;
};

class Page {
 public:
  explicit Page(std::string_view title);

  void heading(std::string_view text);
  // name: value lines under the heading.
  void facts(const std::vector<std::pair<std::string, std::string>>& facts);
  // Starts a section with its heading (ending the one before).
  void section(std::string_view title);
  void paragraph(std::string_view text, std::string_view css_class = "");
  void list(const std::vector<std::string>& items);
  void figures(const std::vector<Figure>& figures);
  void picture(const Svg& svg, std::string_view caption = "");
  // A picture with tips on its grid; `svg` is given the attributes that tie
  // it to them.
  void grid_picture(Svg svg, const GridTips& tips, std::string_view caption = "");
  // A canvas map with its tips (whose grid starts at 0, 0 with cells of 1)
  // and a legend drawn beside it.
  void canvas_picture(const CanvasGrid& grid, const GridTips& tips, const Svg& legend,
                      std::string_view caption = "");
  void table(const Table& table);
  // The rows past a cut table, kept in the document as list items (for
  // scripts and tests that read them) but folded away under `summary`: a
  // closed list costs the browser no layout. Nothing for no items.
  void folded_list(std::string_view summary, const std::vector<ListItem>& items);

  // The whole document.
  std::string finish() const;

 private:
  std::string title_, body_;
  int pictures_with_tips_ = 0;
  int tables_ = 0;
  bool in_section_ = false;
};

// The style sheet and the script every page carries (for tests and for
// pages that build their own document).
std::string_view page_style();
std::string_view page_script();

}  // namespace html
