// One self-contained page: UTF-8, its style sheet (screen and A4 print) and
// its small script (a tip on hover, tables sorted by a click on a column's
// heading) written in it, nothing fetched from anywhere (its content
// security policy forbids every fetch). The page is built from sections of
// text, figures, pictures (html/svg.h) and tables; every text is escaped.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "html/svg.h"

namespace html {

// A figure of the page's summary and one line on what it means.
struct Figure {
  std::string name, value, meaning;
};

struct Column {
  std::string name;
  bool numeric = false;  // sorted as numbers, empty cells last
};

struct Cell {
  std::string text;
  std::string markup;  // written raw after the text (a small picture), or empty
};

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
};

// A picture whose cells show a tip on hover: the grid's place in the
// picture and the data the tip is made of. The tip of the cell in row r and
// column c reads "ROW_NOUN rows[r], COLUMN_NOUN columns[c]: VALUE_NOUN
// values[i]" and notes[i] where there is one, i = r * columns + c.
struct GridTips {
  double x = 0, y = 0, cell_width = 0, cell_height = 0;
  std::string row_noun, column_noun, value_noun;
  std::vector<std::string> rows, columns, values;
  std::vector<std::pair<std::size_t, std::string>> notes;  // (i, note), any order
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
  void table(const Table& table);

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
