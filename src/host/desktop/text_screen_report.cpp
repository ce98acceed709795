/*
 * Turns a screen of character cells into text row by row. The newlines of blank rows are held back
 * until a later row with text shows that they lie inside the report; those above the first text
 * are dropped.
 */
#include "host/desktop/text_screen_report.h"

#include "machine/cp437.h"

std::string textScreenReport(const uint8_t* cells) {
  constexpr int Columns = 80, Rows = 25;
  std::string report, blankLines;
  for (int row = 0; row < Rows; ++row) {
    // A cell is two bytes, so row 1 starts at byte 160.
    const uint8_t* line = cells + row * Columns * 2;
    int length = Columns;
    while (length > 0 && (line[(length - 1) * 2] == ' ' || line[(length - 1) * 2] == 0)) {
      --length;
    }
    if (length == 0) {
      if (!report.empty()) blankLines += '\n';
      continue;
    }
    report += blankLines;
    blankLines.clear();
    for (int column = 0; column < length; ++column)
      report += cp437ToUtf8(line[column * 2]);
    report += '\n';
  }
  return report;
}
