/*
 * Assembles one self-contained HTML page. Page gathers escaped body markup in body_ as its methods
 * are called, so sections, figures, pictures and tables appear in call order; finish wraps that
 * body with the style sheet, the palette rules, the shared hatch patterns and the script. Pictures
 * with hover tips carry their data in a JSON script element named gridN, which the script parses
 * on load and finds again through the picture's data-grid attribute. Each table gets a numbered
 * id, so its right-aligning rule reaches that table alone.
 */
#include "html/page.h"

#include <cstdlib>
#include <string>

#include "common/reader_figure.h"
#include "common/shortest_decimal.h"
#include "html/escape.h"
#include "html/palette.h"

namespace html {
namespace {

// Besides the screen layout, the print rules unstick the table headings and first column and drop
// the scroll box, so a long table prints whole with its heading repeated on every page. pre-line
// in .tip turns the newline the script puts before a note into a line break, and pixelated keeps a
// canvas's one-pixel cells sharp when scaled up.
constexpr std::string_view kStyle = R"css(
*{box-sizing:border-box}
body{font:14px/1.45 system-ui,"Segoe UI",Roboto,"Noto Sans","Noto Sans CJK JP",Meiryo,sans-serif;
color:#000;background:#fff;margin:0 auto;padding:16px 24px;max-width:1400px}
h1{font-size:22px;margin:0 0 8px}
h2{font-size:18px;margin:28px 0 8px;border-bottom:1px solid #000}
dl.facts{display:grid;grid-template-columns:max-content 1fr;gap:2px 16px;margin:0}
dl.facts dt{font-weight:bold}
dl.facts dd{margin:0}
.figures{display:grid;grid-template-columns:repeat(auto-fill,minmax(300px,1fr));gap:12px}
.figure{border:1px solid #000;padding:8px 12px}
.figure .name{font-size:13px}
.figure .value{font-size:22px;font-weight:bold;font-variant-numeric:tabular-nums;
overflow-wrap:anywhere}
.figure .meaning{font-size:13px}
figure{margin:8px 0}
figure svg{max-width:100%;height:auto;display:block}
.canvas-map{display:flex;flex-wrap:wrap;gap:16px;align-items:flex-start}
.canvas-map canvas{image-rendering:pixelated;height:auto;border:1px solid #000;display:block;
max-width:100%}
.canvas-map svg{flex:0 0 auto;width:auto}
figcaption{font-size:13px;margin-top:4px}
svg text{font-size:11px;fill:#000}
svg text.small{font-size:9px}
.note{font-size:13px}
.table-wrap{overflow:auto;max-height:80vh;max-width:100%;border:1px solid #bdbdbd}
table.data{border-collapse:separate;border-spacing:0;font-size:12px;
font-variant-numeric:tabular-nums}
table.data caption{text-align:left;font-size:13px;padding:4px 0}
table.data th,table.data td{border:solid #bdbdbd;border-width:0 1px 1px 0;padding:2px 6px;
text-align:left;vertical-align:middle;white-space:nowrap}
table.data th{background:#f0f0f0;cursor:pointer;user-select:none;position:sticky;top:0;z-index:2;
white-space:normal;vertical-align:bottom}
table.data td:first-child,table.data th:first-child{position:sticky;left:0;z-index:1}
table.data td:first-child{background:#fff}
table.data th:first-child{z-index:3}
td[data-tip]{cursor:help}
details.folded{margin:8px 0;font-size:12px}
details.folded summary{cursor:pointer}
details.folded ul{columns:16em;margin:4px 0;padding-left:20px}
table.data th[aria-sort=ascending]::after{content:" \25B2"}
table.data th[aria-sort=descending]::after{content:" \25BC"}
table.data td svg{display:inline-block;vertical-align:middle;margin-left:6px}
.tip{position:fixed;pointer-events:none;background:#fff;border:1px solid #000;padding:4px 8px;
font-size:12px;max-width:420px;display:none;z-index:10;white-space:pre-line}
@media print{
@page{size:A4;margin:12mm}
body{padding:0;max-width:none;font-size:11px}
*{-webkit-print-color-adjust:exact;print-color-adjust:exact}
.tip{display:none!important}
h2{break-after:avoid}
figure,.figure,tr{break-inside:avoid}
table.data th,table.data td:first-child{position:static}
thead{display:table-header-group}
.table-wrap{overflow:visible;max-height:none;border:0}
table.data{font-size:8.5px;width:100%}
table.data th,table.data td{padding:1px 3px;white-space:normal}
}
)css";

// Tips on hover (elements with data-tip, grids with data-grid) and tables
// sorted by a click on a column's heading. Written for every current
// browser without anything loaded.
constexpr std::string_view kScript = R"js(
(function(){
"use strict";
var tip=document.createElement("div");tip.className="tip";document.body.appendChild(tip);
function show(text,e){tip.textContent=text;tip.style.display="block";
var x=e.clientX+14,y=e.clientY+14;
if(x+tip.offsetWidth>window.innerWidth)x=e.clientX-tip.offsetWidth-14;
if(y+tip.offsetHeight>window.innerHeight)y=e.clientY-tip.offsetHeight-14;
tip.style.left=x+"px";tip.style.top=y+"px";}
function hide(){tip.style.display="none";}
document.addEventListener("mousemove",function(e){
var t=e.target.closest?e.target.closest("[data-tip]"):null;
if(t){show(t.getAttribute("data-tip"),e);return;}
var g=e.target.closest?e.target.closest("[data-grid]"):null;
if(!g){hide();return;}
var d=grids[g.getAttribute("data-grid")],p;
if(g.tagName.toLowerCase()==="canvas"){var b=g.getBoundingClientRect();
p={x:(e.clientX-b.left)/b.width*g.width,y:(e.clientY-b.top)/b.height*g.height};}
else{p=g.createSVGPoint();p.x=e.clientX;p.y=e.clientY;
var m=g.getScreenCTM();if(!m){hide();return;}p=p.matrixTransform(m.inverse());}
var c=Math.floor((p.x-d.x)/d.w),r=Math.floor((p.y-d.y)/d.h);
if(c<0||r<0||c>=d.cols.length||r>=d.rows.length){hide();return;}
var n=d.cols.length,i=r*n+c,v=i;
if(d.symmetric){var lo=Math.min(r,c),hi=Math.max(r,c);v=lo*n-lo*(lo-1)/2+(hi-lo);}
var text=d.rowNoun+" "+d.rows[r]+", "+d.colNoun+" "+d.cols[c]+": "+
(d.valueNoun?d.valueNoun+" ":"")+d.values[v];
if(d.notes[i])text+="\n"+d.notes[i];
show(text,e);});
var grids={};
document.querySelectorAll("script[data-grid-tips]").forEach(function(s){
grids[s.getAttribute("data-grid-tips")]=JSON.parse(s.textContent);});
// Canvas maps: each cell filled from its class, hatched where it is
// excluded; marked cells get a small white square. At one pixel per cell,
// one image scaled up by the style sheet.
document.querySelectorAll("canvas[data-classes]").forEach(function(canvas){
var colours=canvas.getAttribute("data-palette").split(" ");
var steps=colours.map(function(c){
return [parseInt(c.substr(1,2),16),parseInt(c.substr(3,2),16),parseInt(c.substr(5,2),16)];});
var classes=canvas.getAttribute("data-classes"),ctx=canvas.getContext("2d");
var size=(canvas.getAttribute("data-cell")||"1 1").split(" ").map(Number),w=size[0],h=size[1];
var cols=Math.round(canvas.width/w),k;
if(w===1&&h===1){
var image=ctx.createImageData(canvas.width,canvas.height),px=image.data;
for(k=0;k<classes.length;++k){var rgb=steps[classes.charCodeAt(k)-48]||[0,0,0];
px[4*k]=rgb[0];px[4*k+1]=rgb[1];px[4*k+2]=rgb[2];px[4*k+3]=255;}
ctx.putImageData(image,0,0);}
else{
function hatch(back,cross){var t=document.createElement("canvas");t.width=t.height=4;
var c=t.getContext("2d");c.fillStyle=back;c.fillRect(0,0,4,4);c.strokeStyle="#000";
c.lineWidth=0.7;c.beginPath();c.moveTo(0,4);c.lineTo(4,0);
if(cross){c.moveTo(0,0);c.lineTo(4,4);}c.stroke();return ctx.createPattern(t,"repeat");}
var fills={x:hatch("#ffffff",true),y:hatch("#bdbdbd",false)};
for(k=0;k<classes.length;++k){var ch=classes.charAt(k);
ctx.fillStyle=fills[ch]||colours[classes.charCodeAt(k)-48]||"#000";
ctx.fillRect((k%cols)*w,Math.floor(k/cols)*h,w,h);}}
var marks=canvas.getAttribute("data-marks");
if(marks){var m=Math.max(1.5,0.55*Math.min(w,h));ctx.fillStyle="#fff";ctx.strokeStyle="#000";
ctx.lineWidth=1;marks.split(" ").forEach(function(t){var i=Number(t);
var x=(i%cols+0.5)*w-m/2,y=(Math.floor(i/cols)+0.5)*h-m/2;ctx.fillRect(x,y,m,m);
ctx.strokeRect(x,y,m,m);});}});
function key(cell,numeric){var t=cell.textContent.trim();
if(!numeric)return t;if(t==="")return null;var v=parseFloat(cell.getAttribute("data-tip")||t);
return isNaN(v)?null:v;}
document.querySelectorAll("table.data").forEach(function(table){
var heads=table.querySelectorAll("thead th");
heads.forEach(function(th,col){th.addEventListener("click",function(){
var numeric=th.getAttribute("data-numeric")==="1";
var up=th.getAttribute("aria-sort")!=="ascending";
heads.forEach(function(h){h.removeAttribute("aria-sort");});
th.setAttribute("aria-sort",up?"ascending":"descending");
var body=table.tBodies[0],rows=Array.prototype.slice.call(body.rows);
var keyed=rows.map(function(row,n){return {row:row,n:n,k:key(row.cells[col],numeric)};});
keyed.sort(function(a,b){
if(a.k===null||b.k===null){if(a.k===b.k)return a.n-b.n;return a.k===null?1:-1;}
var s=numeric?a.k-b.k:a.k.localeCompare(b.k,undefined,{numeric:true});
if(s===0)return a.n-b.n;return up?s:-s;});
var frag=document.createDocumentFragment();keyed.forEach(function(k){frag.appendChild(k.row);});
body.appendChild(frag);});});});
// The page's own mark once every picture is drawn: the time since the page
// was asked for, in milliseconds, for the benchmarks.
if(window.performance&&performance.mark)performance.mark("drawn");
document.documentElement.setAttribute("data-drawn",
String(Math.round(window.performance?performance.now():0)));
})();
)js";

// Hatchings for excluded cells, shared by every picture of the page.
constexpr std::string_view kPatterns =
    "<svg width=\"0\" height=\"0\" style=\"position:absolute\" aria-hidden=\"true\"><defs>"
    "<pattern id=\"hatch-cross\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
    "<rect width=\"4\" height=\"4\" fill=\"#ffffff\"/>"
    "<path d=\"M0 0L4 4M4 0L0 4\" stroke=\"#000000\" stroke-width=\"0.7\"/></pattern>"
    "<pattern id=\"hatch-diagonal\" width=\"4\" height=\"4\" patternUnits=\"userSpaceOnUse\">"
    "<rect width=\"4\" height=\"4\" fill=\"#bdbdbd\"/>"
    "<path d=\"M-1 1L1 -1M0 4L4 0M3 5L5 3\" stroke=\"#000000\" stroke-width=\"0.6\"/>"
    "</pattern></defs></svg>";

void append_json_array(std::string& out, const std::vector<std::string>& texts) {
  out += '[';
  for (std::size_t n = 0; n < texts.size(); ++n) {
    if (n > 0) out += ',';
    out += json_string(texts[n]);
  }
  out += ']';
}

// These are the fields the page script reads for a grid: x and y place the first cell and w and h
// size each one, in the picture's own coordinates (canvas pixels or SVG user units). The cell
// under the pointer is found by floor((p.x - x) / w), and its value in values by row * columns +
// column; when symmetric, values holds only the upper triangle row by row, e.g. with 3 columns,
// row 2 and column 1 read index 1*3 - 0 + 1 = 4.
std::string grid_tips_json(const GridTips& tips) {
  std::string json = "{\"x\":" + coordinate(tips.x) + ",\"y\":" + coordinate(tips.y) +
                     ",\"w\":" + coordinate(tips.cell_width) +
                     ",\"h\":" + coordinate(tips.cell_height) +
                     ",\"rowNoun\":" + json_string(tips.row_noun) +
                     ",\"colNoun\":" + json_string(tips.column_noun) +
                     ",\"valueNoun\":" + json_string(tips.value_noun) + ",\"rows\":";
  append_json_array(json, tips.rows);
  json += ",\"cols\":";
  append_json_array(json, tips.columns);
  json += ",\"values\":";
  append_json_array(json, tips.values);
  json += std::string(",\"symmetric\":") + (tips.symmetric ? "true" : "false");
  json += ",\"notes\":{";
  // Notes are keyed by the full cell number row * columns + column, even for a symmetric grid;
  // only cells with a note appear, and the script adds the note to the tip on a new line.
  for (std::size_t n = 0; n < tips.notes.size(); ++n) {
    if (n > 0) json += ',';
    json += '"' + std::to_string(tips.notes[n].first) + "\":" + json_string(tips.notes[n].second);
  }
  return json + "}}";
}

}  // namespace

Cell figure_cell(double value) {
  // The rounded reader_figure text is what shows; the tip, cleared below when that text is exact,
  // is what the table script sorts a numeric column by before the text, so rounding does not
  // change the order.
  Cell cell{common::reader_figure(value), "", common::shortest_decimal(value)};
  // "0.0009" is 9e-04 itself: nothing to add.
  if (std::strtod(cell.text.c_str(), nullptr) == value) cell.tip.clear();
  return cell;
}

// A figure box takes the same rounded text and tip as a table cell, so its hover shows every digit
// only where rounding lost some.
Figure figure(std::string name, double value, std::string meaning) {
  Cell cell = figure_cell(value);
  return {std::move(name), std::move(cell.text), std::move(meaning), std::move(cell.tip)};
}

// E.g. cut_words(100, 2500, "animals", "by rank", "ranked.csv") gives "The first 100 of 2500
// animals by rank are shown; ranked.csv has them all."
std::string cut_words(std::size_t shown, std::size_t all, std::string_view noun,
                      std::string_view order, std::string_view where) {
  return "The first " + std::to_string(shown) + " of " + std::to_string(all) + " " +
         std::string(noun) + " " + std::string(order) + " are shown; " + std::string(where) +
         " has them all.";
}

std::string_view page_style() { return kStyle; }
std::string_view page_script() { return kScript; }

Page::Page(std::string_view title) : title_(title) {}

void Page::heading(std::string_view text) {
  body_ += "<h1>";
  append_escaped(body_, text);
  body_ += "</h1>\n";
}

// Facts form a definition list that the facts grid rule lays out as a bold name column beside a
// value column.
void Page::facts(const std::vector<std::pair<std::string, std::string>>& facts) {
  body_ += "<dl class=\"facts\">";
  for (const auto& [name, value] : facts) {
    body_ += "<dt>";
    append_escaped(body_, name);
    body_ += "</dt><dd>";
    append_escaped(body_, value);
    body_ += "</dd>";
  }
  body_ += "</dl>\n";
}

// Sections never nest: opening one closes any open one, and finish closes the last.
void Page::section(std::string_view title) {
  if (in_section_) body_ += "</section>\n";
  body_ += "<section><h2>";
  append_escaped(body_, title);
  body_ += "</h2>\n";
  in_section_ = true;
}

// An empty css_class leaves out the class attribute; otherwise it is escaped like any attribute
// value.
void Page::paragraph(std::string_view text, std::string_view css_class) {
  body_ += "<p";
  if (!css_class.empty()) {
    body_ += " class=\"";
    append_escaped(body_, css_class);
    body_ += '"';
  }
  body_ += '>';
  append_escaped(body_, text);
  body_ += "</p>\n";
}

void Page::list(const std::vector<std::string>& items) {
  body_ += "<ul>";
  for (const std::string& item : items) {
    body_ += "<li>";
    append_escaped(body_, item);
    body_ += "</li>";
  }
  body_ += "</ul>\n";
}

// Each figure is a box of name, value and meaning; only a value with a tip gets data-tip, which
// the script shows on hover.
void Page::figures(const std::vector<Figure>& figures) {
  body_ += "<div class=\"figures\">";
  for (const Figure& figure : figures) {
    body_ += "<div class=\"figure\"><div class=\"name\">";
    append_escaped(body_, figure.name);
    body_ += "</div><div class=\"value\"";
    if (!figure.tip.empty()) {
      body_ += " data-tip=\"";
      append_escaped(body_, figure.tip);
      body_ += '"';
    }
    body_ += '>';
    append_escaped(body_, figure.value);
    body_ += "</div><div class=\"meaning\">";
    append_escaped(body_, figure.meaning);
    body_ += "</div></div>";
  }
  body_ += "</div>\n";
}

// The SVG's finished markup goes in as it is, not escaped; an empty caption leaves out the
// figcaption.
void Page::picture(const Svg& svg, std::string_view caption) {
  body_ += "<figure>" + svg.finish();
  if (!caption.empty()) {
    body_ += "<figcaption>";
    append_escaped(body_, caption);
    body_ += "</figcaption>";
  }
  body_ += "</figure>\n";
}

// svg is taken by value because data-grid is added to this copy; the tip data is written in its
// own script element just before the figure.
void Page::grid_picture(Svg svg, const GridTips& tips, std::string_view caption) {
  // One counter serves both grid kinds, so names run grid1, grid2, ... across the page and each
  // picture finds its own data.
  const std::string name = "grid" + std::to_string(++pictures_with_tips_);
  svg.data("data-grid", name);
  // The type application/json keeps the browser from running the element; on load the script
  // parses each one into grids under its data-grid-tips name.
  body_ += "<script type=\"application/json\" data-grid-tips=\"" + name + "\">" +
           grid_tips_json(tips) + "</script>\n";
  picture(svg, caption);
}

// Draws a grid as a canvas instead of SVG: the script fills cell k at column k % columns and row k
// / columns from class character k, where a digit picks a palette colour (the first for '0'), 'x'
// and 'y' pick the two hatchings when a cell is larger than one pixel, and anything else is black.
void Page::canvas_picture(const CanvasGrid& grid, const GridTips& tips, const Svg& legend,
                          std::string_view caption) {
  const std::string name = "grid" + std::to_string(++pictures_with_tips_);
  body_ += "<script type=\"application/json\" data-grid-tips=\"" + name + "\">" +
           grid_tips_json(tips) + "</script>\n";
  // The palette is kSequential joined by spaces, which the script splits and reads as #rrggbb
  // colours.
  std::string palette;
  for (std::string_view colour : kSequential) {
    if (!palette.empty()) palette += ' ';
    palette += colour;
  }
  body_ += "<figure><div class=\"canvas-map\"><canvas width=\"" +
           std::to_string(grid.columns * static_cast<std::size_t>(grid.cell_width)) +
           "\" height=\"" + std::to_string(grid.rows * static_cast<std::size_t>(grid.cell_height)) +
           "\" style=\"width:" + std::to_string(grid.width) + "px\" role=\"img\" aria-label=\"";
  append_escaped(body_, grid.description);
  body_ += "\" data-grid=\"" + name + "\" data-palette=\"" + palette + "\"";
  // Without data-cell the script takes 1 by 1 and paints the whole grid as a single ImageData.
  if (grid.cell_width != 1 || grid.cell_height != 1) {
    body_ += " data-cell=\"" + std::to_string(grid.cell_width) + ' ' +
             std::to_string(grid.cell_height) + '"';
  }
  // Marks are cell numbers; the script draws each as a small white, black-edged square at that
  // cell's centre.
  if (!grid.marks.empty()) {
    body_ += " data-marks=\"";
    for (std::size_t k = 0; k < grid.marks.size(); ++k) {
      if (k > 0) body_ += ' ';
      body_ += std::to_string(grid.marks[k]);
    }
    body_ += '"';
  }
  body_ += " data-classes=\"" + grid.classes + "\"></canvas>" + legend.finish() + "</div>";
  if (!caption.empty()) {
    body_ += "<figcaption>";
    append_escaped(body_, caption);
    body_ += "</figcaption>";
  }
  body_ += "</figure>\n";
}

// An empty list writes nothing, not even its summary; each item's attribute values are escaped
// like its text.
void Page::folded_list(std::string_view summary, const std::vector<ListItem>& items) {
  if (items.empty()) return;
  body_ += "<details class=\"folded\"><summary>";
  append_escaped(body_, summary);
  body_ += "</summary><ul>\n";
  for (const ListItem& item : items) {
    body_ += "<li";
    for (const auto& [name, value] : item.attributes) {
      body_ += ' ' + name + "=\"";
      append_escaped(body_, value);
      body_ += '"';
    }
    body_ += '>';
    append_escaped(body_, item.text);
    body_ += "</li>\n";
  }
  body_ += "</ul></details>\n";
}

void Page::table(const Table& table) {
  // Numbers to the right, by one rule per column rather than a class on
  // every cell: a table of 20 000 rows is a large part of a page.
  const std::string id = "table" + std::to_string(++tables_);
  // There is one selector per numeric column, counted from 1 as nth-child does, e.g. numeric
  // columns 0 and 2 of table3 give "#table3 td:nth-child(1),#table3
  // td:nth-child(3){text-align:right}".
  std::string numeric_rule;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    if (!table.columns[c].numeric) continue;
    numeric_rule += std::string(numeric_rule.empty() ? "" : ",") + '#' + id + " td:nth-child(" +
                    std::to_string(c + 1) + ')';
  }
  if (!numeric_rule.empty()) body_ += "<style>" + numeric_rule + "{text-align:right}</style>";
  // The cut note comes before the scroll box, so it stays in view outside the table.
  if (!table.cut_note.empty()) {
    body_ += "<p class=\"note cut\">";
    append_escaped(body_, table.cut_note);
    body_ += "</p>";
  }
  body_ += "<div class=\"table-wrap\"><table class=\"data\" id=\"" + id + "\">";
  if (!table.caption.empty()) {
    body_ += "<caption>";
    append_escaped(body_, table.caption);
    body_ += "</caption>";
  }
  body_ += "<thead><tr>";
  for (const Column& column : table.columns) {
    // data-numeric="1" makes a click sort the column by number, with a cell whose key is empty or
    // not a number last in either direction; text columns compare digits as numbers, so "a2" comes
    // before "a10", and equal keys keep their present order.
    body_ += column.numeric ? "<th data-numeric=\"1\">" : "<th>";
    append_escaped(body_, column.name);
    body_ += "</th>";
  }
  body_ += "</tr></thead><tbody>\n";
  for (const Row& row : table.rows) {
    body_ += "<tr";
    for (const auto& [name, value] : row.attributes) {
      body_ += ' ' + name + "=\"";
      append_escaped(body_, value);
      body_ += '"';
    }
    body_ += '>';
    for (const Cell& cell : row.cells) {
      // A cell's tip becomes data-tip, which is shown on hover and used ahead of the text as a
      // numeric sort key.
      if (cell.tip.empty()) {
        body_ += "<td>";
      } else {
        body_ += "<td data-tip=\"";
        append_escaped(body_, cell.tip);
        body_ += "\">";
      }
      append_escaped(body_, cell.text);
      // markup is appended as it is after the escaped text, such as an inline SVG that the style
      // sheet aligns beside the text.
      body_ += cell.markup;
      body_ += "</td>";
    }
    body_ += "</tr>\n";
  }
  body_ += "</tbody></table></div>\n";
}

std::string Page::finish() const {
  // The Content-Security-Policy allows only inline style and script and data: images, so the page
  // loads nothing else.
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'unsafe-inline'; script-src 'unsafe-inline'; img-src data:\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  append_escaped(page, title_);
  page += "</title>\n<style>";
  page += kStyle;
  page += palette_css();
  page += "\n</style>\n</head>\n<body>\n";
  page += kPatterns;
  page += '\n';
  page += body_;
  // Closing the open section only in this copy keeps finish const, so it can be called again after
  // more is added.
  if (in_section_) page += "</section>\n";
  page += "<script>";
  // The script goes last, so every table, canvas and tip element it looks up already exists when
  // it runs.
  page += kScript;
  page += "</script>\n</body>\n</html>\n";
  return page;
}

}  // namespace html
