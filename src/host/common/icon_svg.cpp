/*
 * Writes the icon's marks out as SVG text, one element a line, in the order they are painted. Each
 * mark's kind picks the element, and small helpers build its attributes with their own leading
 * space, so that they can be joined end to end or left out. Numbers are cut to their shortest form
 * on the way.
 */
#include "host/common/icon_svg.h"

#include <cstdio>

#include "host/common/icon_drawing.h"

namespace {

// Two decimals at most: a hundredth of a unit is far below a pixel at any size.
std::string number(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  std::string out = text;
  // "%.2f" always writes a point, so the zeros stripped are only decimals: "256.00" becomes "256."
  // and then "256", while "0.35" stays whole.
  while (out.back() == '0')
    out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and is stripped to "-0".
  if (out == "-0") out = "0";
  return out;
}

std::string colour(const IconColour& c) {
  // Exactly room for '#', six digits and the closing null.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

std::string opacity(const char* name, const IconColour& c) {
  // SVG takes a missing opacity as 1, so opaque marks need no attribute.
  if (c.opacity >= 1) return "";
  return std::string(" ") + name + "=\"" + number(c.opacity) + "\"";
}

std::string fill(const IconColour& c) {
  return " fill=\"" + colour(c) + "\"" + opacity("fill-opacity", c);
}

std::string stroke(const IconMark& m) {
  return " fill=\"none\" stroke=\"" + colour(m.colour) + "\" stroke-width=\"" + number(m.width) +
         "\"" + opacity("stroke-opacity", m.colour);
}

std::string points(const IconMark& m) {
  std::string out;
  for (const IconPlace& p : m.places) {
    if (!out.empty()) out += ' ';
    out += number(p.x) + "," + number(p.y);
  }
  return out;
}

std::string element(const IconMark& m) {
  // Read before the kind is known, so every mark must have at least one place; a Line needs two.
  const IconPlace& p = m.places[0];
  switch (m.kind) {
    case MarkKind::Area:
      return "<polygon points=\"" + points(m) + "\"" + fill(m.colour) + "/>";
    case MarkKind::Outline:
      return "<polygon points=\"" + points(m) + "\"" + stroke(m) + " stroke-linejoin=\"round\"/>";
    case MarkKind::Line:
      return "<line x1=\"" + number(p.x) + "\" y1=\"" + number(p.y) + "\" x2=\"" +
             number(m.places[1].x) + "\" y2=\"" + number(m.places[1].y) + "\"" + stroke(m) +
             " stroke-linecap=\"round\"/>";
    case MarkKind::Disc:
      return "<circle cx=\"" + number(p.x) + "\" cy=\"" + number(p.y) + "\" r=\"" +
             number(m.radius) + "\"" + fill(m.colour) + "/>";
    case MarkKind::Ring:
      return "<circle cx=\"" + number(p.x) + "\" cy=\"" + number(p.y) + "\" r=\"" +
             number(m.radius) + "\"" + stroke(m) + "/>";
  }
  return "";
}

}  // namespace

std::string iconSvg() {
  const std::string size = number(IconUnits);
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" height=\"" + size +
         "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
  out += "  <title>Zarn</title>\n";
  // SVG paints later elements over earlier ones, so the list's order must be kept.
  for (const IconMark& mark : iconDrawing(static_cast<int>(IconUnits)))
    out += "  " + element(mark) + "\n";
  out += "</svg>\n";
  return out;
}
