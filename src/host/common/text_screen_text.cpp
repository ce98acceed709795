/*
 * Walks the cell buffer row by row, taking the character byte of each two-byte cell and skipping
 * its attribute. Both functions share appendRow; the report also trims each row first.
 */
#include "host/common/text_screen_text.h"

#include "machine/cp437.h"

namespace {
const uint8_t* rowOf(const uint8_t* cells, int row) {
  return cells + row * TextScreenColumns * 2;
}

void appendRow(std::string& text, const uint8_t* line, int length) {
  for (int column = 0; column < length; ++column)
    text += cp437ToUtf8(line[column * 2]);
  text += '\n';
}
}  // namespace

std::string textScreenUtf8(const uint8_t* cells) {
  std::string text;
  for (int row = 0; row < TextScreenRows; ++row)
    appendRow(text, rowOf(cells, row), TextScreenColumns);
  return text;
}

std::string textScreenReport(const uint8_t* cells) {
  std::string report, blankLines;
  for (int row = 0; row < TextScreenRows; ++row) {
    const uint8_t* line = rowOf(cells, row);
    int length = TextScreenColumns;
    // A cell of 0 shows as a blank as well.
    while (length > 0 && (line[(length - 1) * 2] == ' ' || line[(length - 1) * 2] == 0))
      --length;
    if (length == 0) {
      // Blank rows are held back until a later row has text, so those at the end are dropped.
      // Blank rows at the top are skipped outright.
      if (!report.empty()) blankLines += '\n';
      continue;
    }
    report += blankLines;
    blankLines.clear();
    appendRow(report, line, length);
  }
  return report;
}
