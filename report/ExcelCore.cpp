/*
 * Drives one spreadsheet report through process-wide state: OpenExcel starts the engine and makes
 * a workbook from a template, text searches move a position (CurRow, CurCol), and a row buffer is
 * written into the sheet one row at a time below a body anchor. Every procedure reads and changes
 * the same globals, so call order matters: OpenExcel comes before anything that touches the sheet,
 * StartBody before buffer writes because it sets BodyTop and BodyLeft, and CreateRowBuffer before
 * SetBufferCell and WriteRowBuffer. Searches return the cell above a hit, and callers add one to
 * its row to get back to the hit. ShowWorkbook hands the book to the user, and ReleaseExcel drops
 * what the engine holds.
 */
#include "report/ExcelCore.h"

#include "platform/base/Exception.h"
#include "platform/base/RunContext.h"
#include "platform/desktop/DesktopHandover.h"
#include "platform/desktop/LegacyTemplate.h"
#include "platform/sheet/FileSignature.h"
#include "report/TemplateLookup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <new>
#include <optional>
#include <stdexcept>

namespace ExcelCore {

std::shared_ptr<TSheetApplication> ExcelApp;
std::shared_ptr<TWorkbook> ExcelBook;
std::shared_ptr<TWorksheet> ExcelSheet;
// CurRow and CurCol hold the position that searches set and writes use, in 1-based sheet
// coordinates.
int32_t CurRow = 0;
int32_t CurCol = 0;
int32_t BodyTop = 0;
int32_t BodyLeft = 0;
int32_t BufferSize = 0;
QList<QVariant> RowBuffer;

namespace {

const QString MergeMarker = QStringLiteral("#merge#");

// Every engine call goes through here, so a call before OpenExcel or after ReleaseExcel fails with
// an Exception instead of reaching a null engine.
TSheetApplication& App() {
  if (!ExcelApp) throw Exception(QStringLiteral("Табличный процессор не запущен."));
  return *ExcelApp;
}

const std::shared_ptr<TWorksheet>& Sheet() {
  if (!ExcelSheet) throw Exception(QStringLiteral("Нет открытой книги."));
  return ExcelSheet;
}

// Sheet.Cells: every cell of the sheet as one range.
TRange Cells() { return TRange(Sheet(), {1, 1, MaxSheetRow, MaxSheetColumn}); }
// Cells.item(r, c).
TRange CellsItem(int32_t Row, int32_t Col) { return Cells().Item(Row, Col); }
// Sheet.Range(a, b): the rectangle between two cells, corners in any order.
TRange Range(const TRange& A, const TRange& B) { return A.Span(B); }
// Sheet.Rows(r).
TRange Rows(int32_t Row) {
  const TRange first = CellsItem(Row, 1);
  return TRange(Sheet(), {first.Row(), 1, first.Row(), MaxSheetColumn});
}

// A search over all cells; the found cell is read through the cell above it (Cells(0)), which is
// what puts placeholders below row 1.
std::optional<TRange> SearchAbove(const QString& What) {
  const std::optional<TRange> found = Cells().Find(What);
  if (!found) return std::nullopt;
  // For a hit in row 7, column 3, this gives row 6, column 3.
  return found->Item(0, 1);
}

void PutText(int32_t Row, int32_t Col, const QString& Text) { Sheet()->SetValue(Row, Col, Text); }

// "X.xlt", the name the report asks for, prefers "X.xltx" beside it: the engine reads Office Open XML.
// A binary .xlt alone is converted (into Converted, whose folder goes once the workbook is loaded) when
// LibreOffice is there, and refused clearly when it is not.
QString TemplateFile(const QString& Path, std::optional<TConvertedTemplate>& Converted) {
  if (!Path.endsWith(QStringLiteral(".xlt"), Qt::CaseInsensitive)) return Path;
  const QString xml = Path + QStringLiteral("x");
  // If the .xltx exists, or neither file exists, the .xltx name is returned, so a missing template
  // reaches AddWorkbook under that name.
  if (QFileInfo::exists(xml) || !QFileInfo::exists(Path)) return xml;
  if (IsBinaryWorkbookFile(Path)) return Converted.emplace(Path).File();
  // A non-binary .xlt is passed on unchanged.
  return Path;
}

}  // namespace

bool OpenExcel(const QString& TemplateName) {
  try {
    const auto& factory = RunContext().SheetFactory;
    ExcelApp = factory ? factory() : std::make_shared<TSheetApplication>();
    if (!ExcelApp) throw Exception(QStringLiteral("движок не создан"));
    ExcelApp->SetHandOver(&TDesktopHandover::HandOver);
  } catch (const Exception& error) {
    // The engine is dropped on failure, so App() keeps refusing calls. Both kinds of error become
    // one Exception with the same prefix.
    ExcelApp.reset();
    throw Exception(QStringLiteral("Ошибка открытия Excel.") + error.Message());
  } catch (const std::exception& error) {
    ExcelApp.reset();
    throw Exception(QStringLiteral("Ошибка открытия Excel.") + QString::fromLocal8Bit(error.what()));
  }
  // This call sits outside the try: template failures keep their own message and leave ExcelApp
  // set for the caller's ReleaseExcel.
  OpenTemplate(TemplateName);
  return true;
}

bool OpenTemplate(const QString& TemplateName) {
  const QString path = FindTemplate(TemplateName, ProcessTemplateSources());
  // Declared before AddWorkbook, so a converted file still exists while the workbook is read.
  std::optional<TConvertedTemplate> converted;
  ExcelBook = App().AddWorkbook(TemplateFile(path, converted));
  ExcelSheet = App().ActiveSheet();
  CurRow = 1;
  CurCol = 1;
  return true;
}

bool ReplaceText(const QString& What, const QString& NewText) {
  const std::optional<TRange> above = SearchAbove(What);
  if (!above) return false;
  // Hit in row 7: above is row 6, so CurRow becomes 7 and the hit itself is overwritten.
  CurRow = above->Row() + 1;
  CurCol = above->Column();
  PutText(CurRow, CurCol, NewText);
  return true;
}

bool ClearText(const QString& What) {
  // Each pass empties one hit, so the next search moves on to the next one. The loop ends when
  // none is left.
  while (const std::optional<TRange> above = SearchAbove(What)) {
    CurRow = above->Row() + 1;
    CurCol = above->Column();
    PutText(CurRow, CurCol, QString());
  }
  return false;
}

void StartBody(const QString& Anchor) {
  // Nothing here turns alerts back on; they stay off for the rest of the engine's life.
  App().SetDisplayAlerts(false);
  const std::optional<TRange> above = SearchAbove(Anchor);
  if (!above) return;
  // With the anchor in row 10, BodyTop becomes 9 here, and ClearText then moves CurRow onto row
  // 10.
  CurRow = above->Row();
  CurCol = above->Column();
  BodyTop = CurRow;
  BodyLeft = CurCol;
  ClearText(Anchor);
}

bool CreateRowBuffer(int32_t Size) {
  BufferSize = Size;
  // A buffer wider than a sheet could never be written; refusing it also spares a huge allocation.
  if (Size < 0 || Size > MaxSheetColumn) throw Exception(QStringLiteral("Ошибка создания буфера чтения данных."));
  try {
    RowBuffer = QList<QVariant>(Size);
  } catch (const std::bad_alloc&) {
    throw Exception(QStringLiteral("Ошибка создания буфера чтения данных."));
  } catch (const std::length_error&) {
    throw Exception(QStringLiteral("Ошибка создания буфера чтения данных."));
  }
  return true;
}

void SetBufferCell(int32_t Index, const QVariant& Value) {
  if (Index < 0 || Index >= RowBuffer.size())
    throw Exception(QStringLiteral("Variant or safe array index out of bounds"));
  // The index is checked against the buffer's real size, not against BufferSize.
  RowBuffer[Index] = Value;
}

void WriteRowBuffer() {
  // With BodyLeft 1 and a buffer of 20, this fills columns 1 to 20 of CurRow.
  Range(CellsItem(CurRow, BodyLeft), CellsItem(CurRow, BodyLeft + BufferSize - 1))
      .SetValues(RowBuffer.constData(), static_cast<size_t>(RowBuffer.size()));
}

void InsertRowBelow() {
  // Inserting at row CurRow + 1 pushes it and every row below down, leaving a blank row under the
  // one just written.
  Rows(CurRow + 1).Select();
  App().Selection().Insert();
}

void NextRow() { CurRow = CurRow + 1; }

void DrawBodyBorders() {
  // NextRow left CurRow one past the last written row. The body starts at BodyTop + 1, which is
  // the anchor row.
  const int32_t Bottom = CurRow - 1;
  const int32_t Right = CurCol + BufferSize - 1;
  auto R = [&] { return Range(CellsItem(BodyTop + 1, BodyLeft), CellsItem(Bottom, Right)); };
  R().SetBorderLineStyle(TBorderIndex::InsideVertical, TLineStyle::Continuous);
  // When BodyTop + 1 equals Bottom, the body is one row and has no inside horizontal lines.
  if (BodyTop + 1 != Bottom) R().SetBorderLineStyle(TBorderIndex::InsideHorizontal, TLineStyle::Continuous);
  R().SetBorderLineStyle(TBorderIndex::EdgeLeft, TLineStyle::Continuous);
  R().SetBorderLineStyle(TBorderIndex::EdgeTop, TLineStyle::Continuous);
  R().SetBorderLineStyle(TBorderIndex::EdgeBottom, TLineStyle::Continuous);
  R().SetBorderLineStyle(TBorderIndex::EdgeRight, TLineStyle::Continuous);
  R().SetShrinkToFit(false);
  R().SetWrapText(true);
}

void MergeMarkedRows(int32_t FirstCol, int32_t LastCol) {
  // The row after the body, where the sheet has one: a body that ends on the sheet's last row is
  // still merged, not refused.
  const int32_t Bottom = std::min(CurRow, MaxSheetRow);
  const int32_t Right = CurCol;
  Range(CellsItem(BodyTop, BodyLeft), CellsItem(Bottom, Right)).SetShrinkToFit(true);
  // With BodyTop 9 and CurRow 30, N is 22, enough passes for a marker on every row.
  const int32_t N = Bottom - BodyTop + 1;
  if (N < 1) return;
  for (int32_t i = 0; i < N; ++i) {
    if (CurRow <= MaxSheetRow) PutText(CurRow, CurCol, QString());
    const std::optional<TRange> above = SearchAbove(MergeMarker);
    // Once no marker remains, the loop ends early, even if fewer than N passes have run.
    if (!above) return;
    CurRow = above->Row() + 1;
    CurCol = above->Column();
    PutText(CurRow, CurCol, QString());
    for (int32_t c = FirstCol + 1; c <= LastCol; ++c) PutText(CurRow, c, QString());
    // A marker in column 1 with FirstCol 2 and LastCol 18 merges columns 2 to 19 of its row.
    auto M = [&] { return Range(CellsItem(CurRow, FirstCol), CellsItem(CurRow, CurCol + LastCol)); };
    M().Merge();
    M().SetBold(true);
    M().SetHorizontalAlignment(THorizontalAlignment::Center);
    CellsItem(CurRow, CurCol).SetValue(QString());
  }
}

void ShowWorkbook() {
  App().SetUserControl(true);
  App().SetVisible(true);
  // The last handed-over path becomes the run's LastSavedPath; nothing is recorded when nothing
  // was handed over.
  if (!ExcelApp->HandedOver().empty()) RunContext().LastSavedPath = ExcelApp->HandedOver().back();
}

void ReleaseExcel() {
  // Resetting empty pointers does nothing, so a second call after a failure path has no further
  // effect.
  ExcelApp.reset();
  ExcelBook.reset();
  ExcelSheet.reset();
  RowBuffer = QList<QVariant>();
}

}  // namespace ExcelCore
