/*
 * Estimates the heights of rows that hold wrapped text, using column widths in character units and
 * a count of the lines a greedy word wrap would make. The constructor reads the sheet's default
 * and per-column widths and the default row height, and it works out the width of each single-row
 * merge. Width keeps a cursor into the sorted merge starts that only moves forward, so rows must
 * be asked in increasing order. Needed turns the wrapped line counts of a row's cells into a
 * height, which it returns only when that height exceeds the row's current one.
 */
#include "platform/sheet/RowHeights.h"

#include "platform/sheet/SharedStrings.h"
#include "platform/sheet/Styles.h"
#include "platform/sheet/XmlDocument.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

namespace {

// A cell's text starts and ends a little inside its borders: about five pixels of a seven-pixel digit.
constexpr double CellPadding = 0.75;
// Bold text is taken as this much wider per character than regular text of the same size.
constexpr double BoldWidening = 1.1;
constexpr double MaxRowHeight = 409;  // points, the most a row can be

}  // namespace

TRowHeights::TRowHeights(const TStyles& Styles, const TSharedStrings& Strings, const pugi::xml_node& Worksheet,
                         const std::vector<TCellRect>& Merges)
    : FStyles(Styles), FStrings(Strings), FNormalSize(Styles.NormalFontSize()) {
  const pugi::xml_node format = Worksheet.child("sheetFormatPr");
  // The default width comes from defaultColWidth, else from baseColWidth plus 0.43; with neither,
  // FDefaultWidth keeps its initial value.
  if (const double width = NumberOf(format.attribute("defaultColWidth")); width > 0)
    FDefaultWidth = width;
  else if (const double base = NumberOf(format.attribute("baseColWidth")); base > 0)
    FDefaultWidth = base + 0.43;
  // A normal font of 11 points gives 14.96 unless the sheet states its own defaultRowHeight.
  FDefaultHeight = FNormalSize * 1.36;
  if (const double height = NumberOf(format.attribute("defaultRowHeight")); height > 0) FDefaultHeight = height;
  // The line ratio is line height per point of font size, kept within 1.2–1.6. For example, a
  // 15-point default row over an 11-point font gives 1.36.
  FLineRatio = std::clamp(FDefaultHeight / FNormalSize, 1.2, 1.6);

  for (pugi::xml_node col : Worksheet.child("cols").children("col")) {
    // A missing min reads as 0 and is raised to 1. A range that is empty after clamping to the
    // sheet is skipped.
    const int32_t from = std::max(1, col.attribute("min").as_int()),
                  to = std::min(MaxSheetColumn, col.attribute("max").as_int());
    if (from > to) continue;
    // Hidden columns get width 0, which Needed treats as no room, so their cells never stretch the
    // row.
    const double width = col.attribute("hidden").as_bool() ? 0 : NumberOf(col.attribute("width"), FDefaultWidth);
    // FColWidths is indexed by column number, with slot 0 unused. It grows only as far as the
    // highest column listed, and new slots take the default width.
    if (static_cast<int32_t>(FColWidths.size()) <= to) FColWidths.resize(static_cast<size_t>(to) + 1, FDefaultWidth);
    std::fill(FColWidths.begin() + from, FColWidths.begin() + to + 1, width);
  }

  // Widths summed from column 1, so that a merge's width costs the same however many columns it spans.
  std::vector<double> before(FColWidths.size() + 1, 0);
  // before[c] is the sum of the widths of columns 1 .. c - 1. With widths 10 and 20 for columns 1
  // and 2, before is {0, 0, 10, 30}.
  for (size_t c = 1; c < FColWidths.size(); ++c) before[c + 1] = before[c] + FColWidths[c];
  const auto upTo = [&](int32_t Col) {  // the widths of columns 1 .. Col - 1
    const auto n = static_cast<int32_t>(FColWidths.size());
    if (Col <= n) return before[static_cast<size_t>(std::max(Col, 1))];
    // Columns past the listed ones are counted at the default width, one per column from the first
    // unlisted column up to Col - 1.
    return before.back() + (Col - std::max(n, 1)) * FDefaultWidth;
  };
  for (const TCellRect& merge : Merges)
    FMergeStarts.push_back({merge.R1, merge.C1, merge.R1 == merge.R2 ? upTo(merge.C2 + 1) - upTo(merge.C1) : -1});
  // Width scans these in row order and then column order, which needs this sort.
  std::sort(FMergeStarts.begin(), FMergeStarts.end(),
            [](const TMergeStart& a, const TMergeStart& b) { return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col; });
}

// Only the first cell of a merge gets the merge's width; any other cell gets its own column's
// width. Rows before Row are passed for good, so a later call for an earlier row finds none of its
// merges.
double TRowHeights::Width(int32_t Row, int32_t Col) {
  while (FMergeAt < FMergeStarts.size() && FMergeStarts[FMergeAt].Row < Row) ++FMergeAt;
  for (size_t i = FMergeAt; i < FMergeStarts.size() && FMergeStarts[i].Row == Row; ++i)
    if (FMergeStarts[i].Col == Col) return FMergeStarts[i].Width;
  return Col < static_cast<int32_t>(FColWidths.size()) ? FColWidths[static_cast<size_t>(Col)] : FDefaultWidth;
}

// Only shared-string cells whose style wraps are measured. Each gives lines × font size × line
// ratio, and the row needs the largest of these. For example, 3 lines of 11-point text at ratio
// 1.36 need 44.88.
std::optional<double> TRowHeights::Needed(const TRow& Row, double Current) {
  double needed = 0;
  for (const TCell& cell : Row.Cells) {
    if (cell.Type != TCellType::String) continue;
    const TTextLayout layout = FStyles.TextLayout(cell.Style);
    if (!layout.Wrap) continue;
    const double width = Width(Row.Number, cell.Col);
    if (width <= 0) continue;  // hidden, or part of a merge over several rows
    // Character width is in column-width units relative to the normal font. With an 11-point
    // normal font, 14-point bold text gives 14 / 11 × 1.1 = 1.4.
    const double charWidth = layout.FontSize / FNormalSize * (layout.Bold ? BoldWidening : 1.0);
    const int lines = Lines(FStrings.Text(cell.Index), std::max(1.0, width - CellPadding), charWidth);
    needed = std::max(needed, lines * layout.FontSize * FLineRatio);
  }
  // The height is rounded to hundredths and capped at the largest row height. A row with no
  // measured cell needs 0 and so is never returned.
  needed = std::min(MaxRowHeight, std::round(needed * 100) / 100);
  if (needed <= Current + 0.01) return std::nullopt;
  return needed;
}

// Counts lines by greedy word wrap, where every character has the same width. Spaces end words,
// '\n' forces a new line, and '\r' is ignored. An empty text still counts as one line.
int TRowHeights::Lines(std::string_view Text, double Width, double CharWidth) {
  int lines = 1;
  double used = 0;  // the current line's width
  double word = 0;  // the width of the word being read
  bool lineHasWord = false;
  // A word that is wider than a whole line is broken where the line ends.
  auto place = [&] {
    // Runs of spaces give empty words, which cost nothing; one CharWidth of space is charged only
    // between two words on the same line.
    if (word <= 0) return;
    if (lineHasWord && used + CharWidth + word <= Width) {
      used += CharWidth + word;
    } else {
      if (lineHasWord) ++lines;
      const double extra = std::ceil(word / Width) - 1;
      lines += static_cast<int>(extra);
      used = word - extra * Width;
      lineHasWord = true;
    }
    word = 0;
  };
  for (const char ch : Text) {
    // UTF-8 continuation bytes are skipped, so each character counts once whatever its byte
    // length.
    if ((static_cast<unsigned char>(ch) & 0xC0) == 0x80) continue;  // inside a UTF-8 sequence
    if (ch == ' ') {
      place();
    } else if (ch == '\n') {
      place();
      ++lines;
      used = 0;
      lineHasWord = false;
    } else if (ch != '\r') {
      word += CharWidth;
    }
  }
  place();
  return lines;
}
