// Loading and saving a worksheet part; the cell and search operations are in WorksheetCells.cpp, the
// formats and merges in WorksheetFormat.cpp, row inserts in WorksheetRows.cpp.
#include "platform/sheet/Worksheet.h"

#include "platform/base/Exception.h"
#include "platform/sheet/CellText.h"
#include "platform/sheet/FormulaRefs.h"
#include "platform/sheet/RowHeights.h"
#include "platform/sheet/SharedStrings.h"
#include "platform/sheet/Styles.h"
#include "platform/sheet/TextSearch.h"
#include "platform/sheet/WorksheetXml.h"
#include "platform/sheet/XmlAppend.h"
#include "platform/sheet/XmlDocument.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>

namespace {

// WorksheetOrder is the schema order of a worksheet's children, which PlaceChild uses to insert
// missing ones.
const char* const WorksheetOrder[] = {"sheetPr",
                                      "dimension",
                                      "sheetViews",
                                      "sheetFormatPr",
                                      "cols",
                                      "sheetData",
                                      "sheetCalcPr",
                                      "sheetProtection",
                                      "protectedRanges",
                                      "scenarios",
                                      "autoFilter",
                                      "sortState",
                                      "dataConsolidate",
                                      "customSheetViews",
                                      "mergeCells",
                                      "phoneticPr",
                                      "conditionalFormatting",
                                      "dataValidations",
                                      "hyperlinks",
                                      "printOptions",
                                      "pageMargins",
                                      "pageSetup",
                                      "headerFooter",
                                      "rowBreaks",
                                      "colBreaks",
                                      "customProperties",
                                      "cellWatches",
                                      "ignoredErrors",
                                      "smartTags",
                                      "drawing",
                                      "legacyDrawing",
                                      "legacyDrawingHF",
                                      "picture",
                                      "oleObjects",
                                      "controls",
                                      "webPublishItems",
                                      "tableParts",
                                      "extLst"};

// Unknown names get the count, which places them after every known child.
int WorksheetPlace(const char* Name) {
  for (size_t i = 0; i < std::size(WorksheetOrder); ++i)
    if (std::strcmp(WorksheetOrder[i], Name) == 0) return static_cast<int>(i);
  return static_cast<int>(std::size(WorksheetOrder));
}

// A missing child goes before the first sibling whose schema place is later, or at the end.
pugi::xml_node PlaceChild(pugi::xml_node Parent, const char* Name) {
  const int mine = WorksheetPlace(Name);
  for (pugi::xml_node node : Parent.children())
    if (WorksheetPlace(node.name()) > mine) return Parent.insert_child_before(Name, node);
  return Parent.append_child(Name);
}

// The constructor leaves only this comment inside sheetData. Serialize splits the DOM's text at it
// and writes the rows there from FRows.
const char* const SheetDataMark = "ppr:sheetData";
// The serialized sheet goes out in pieces of about this size: large enough that handing one over costs
// nothing next to making it, small enough that a few of them in flight cost no memory to speak of.
constexpr size_t PieceSize = 256u << 10;

// The node's children are serialized one after another, without the node's own tag.
std::string InnerXml(pugi::xml_node Node) {
  std::string out;
  for (pugi::xml_node child : Node.children()) out += NodeXml(child);
  return out;
}

// InlineText returns the plain <t> when present, else the runs' texts joined. The result is still
// encoded, and the caller decodes it.
std::string InlineText(pugi::xml_node Is) {
  if (pugi::xml_node t = Is.child("t")) return t.text().get();
  std::string text;
  for (pugi::xml_node r : Is.children("r")) text += r.child("t").text().get();
  return text;
}

// What the save needs to know of a row's attribute text to give the row an estimated height.
struct TRowAttrFit {
  // When Fixed is set, the save writes the row's attributes unchanged.
  bool Fixed = false;  // a custom height or a hidden row: left as it is
  double Height = 0;   // the row's own height, 0 when it has none
  // WithoutHeight is the attribute text with its ht="..." pair removed.
  std::string WithoutHeight;
};

// Attrs is RowAttrsIndex's text of ` name="value"` pairs, searched by substring with the leading
// space. For example, ` ht="20" customHeight="1"` gives Fixed, Height 20 and WithoutHeight `
// customHeight="1"`.
TRowAttrFit ReadRowAttrs(const std::string& Attrs) {
  TRowAttrFit fit;
  auto value = [&](const char* Name, size_t& Begin, size_t& End) {
    const size_t at = Attrs.find(Name);
    if (at == std::string::npos) return false;
    Begin = at;
    const size_t open = at + std::strlen(Name);
    // End first finds the closing quote and is then moved one past it, so [Begin, End) covers the
    // whole pair.
    End = Attrs.find('"', open);
    if (End == std::string::npos) return false;
    ++End;
    return true;
  };
  size_t begin = 0, end = 0;
  for (const char* name : {" customHeight=\"", " hidden=\""})
    if (value(name, begin, end)) {
      const std::string_view v(Attrs.data() + begin + std::strlen(name), end - 1 - begin - std::strlen(name));
      if (v == "1" || v == "true") fit.Fixed = true;
    }
  fit.WithoutHeight = Attrs;
  if (value(" ht=\"", begin, end)) {
    // The 5 is the length of ` ht="`, which puts the substring at the number's first digit.
    fit.Height = ReadNumber(std::string_view(Attrs).substr(begin + 5, end - 1 - begin - 5));
    fit.WithoutHeight.erase(begin, end - begin);
  }
  return fit;
}

// A formula, error or date cell as the part had it, after the cell's r and s.
void AppendRawCell(std::string& Out, const TRawCell& Raw) {
  // Out already holds `<c r=".." s=".."`. No t attribute or <v> goes out here, only <f> with its
  // kept attributes.
  if (Raw.Formula) {
    Out += "><f";
    Out += Raw.FormulaAttrs;
    if (Raw.HasRef) {
      Out += " ref=\"";
      // The ref is written from Raw.Ref, not from the text that was read.
      Out += RectName(Raw.Ref);
      Out += '"';
    }
    Out += '>';
    AppendXmlEscaped(Out, Raw.FormulaText);
    Out += "</f></c>";
    return;
  }
  // Error and date cells go back with their type and their original inner XML.
  if (!Raw.TypeAttr.empty()) {
    Out += " t=\"";
    Out += Raw.TypeAttr;
    Out += '"';
  }
  Out += '>';
  Out += Raw.Inner;
  Out += "</c>";
}

void AppendCell(std::string& Out, int32_t Row, const TCell& Cell, const std::vector<TRawCell>& RawCells) {
  Out += "<c r=\"";
  AppendColumnName(Out, Cell.Col);
  AppendInt(Out, Row);
  Out += '"';
  // Style 0 is left out, as the default.
  if (Cell.Style != 0) {
    Out += " s=\"";
    AppendInt(Out, Cell.Style);
    Out += '"';
  }
  switch (Cell.Type) {
  case TCellType::Empty:
    Out += "/>";
    break;
  case TCellType::Number:
    Out += "><v>";
    AppendNumber(Out, Cell.Number);
    Out += "</v></c>";
    break;
  case TCellType::String:
    Out += " t=\"s\"><v>";
    AppendInt(Out, Cell.Index);
    Out += "</v></c>";
    break;
  case TCellType::Bool:
    Out += Cell.Bool ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>";
    break;
  case TCellType::Raw:
    AppendRawCell(Out, RawCells[Cell.Index]);
    break;
  }
}

// One <row> with its cells. Rows that hold wrapped text and whose height the application would fit get
// an estimated height, written without customHeight so that an application may fit them again.
void AppendRow(std::string& Out, const TRow& Row, const std::string& Attrs, const TRowAttrFit& Fit,
               TRowHeights& Heights, const std::vector<TRawCell>& RawCells) {
  Out += "<row r=\"";
  AppendInt(Out, Row.Number);
  Out += '"';
  std::optional<double> height;
  if (!Fit.Fixed && !Row.Cells.empty())
    height = Heights.Needed(Row, Fit.Height > 0 ? Fit.Height : Heights.DefaultHeight());
  if (height) {
    // The old ht is dropped and the estimate written in its place. Every other attribute stays.
    Out += Fit.WithoutHeight;
    Out += " ht=\"";
    AppendNumber(Out, *height);
    Out += '"';
  } else {
    Out += Attrs;
  }
  if (Row.Cells.empty()) {
    Out += "/>";
    return;
  }
  Out += '>';
  for (const TCell& cell : Row.Cells) AppendCell(Out, Row.Number, cell, RawCells);
  Out += "</row>";
}

}  // namespace

// Parses a space-separated list of rectangles. Empty parts from repeated spaces are skipped. It
// returns false at the first bad part, and Rects keeps the parts read before it.
bool ParseRectList(const char* Text, std::vector<TCellRect>& Rects) {
  std::string_view rest(Text);
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    const std::string_view part = rest.substr(0, space);
    if (!part.empty()) {
      TCellRect rect;
      if (!ParseRectName(part, rect)) return false;
      Rects.push_back(rect);
    }
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  return true;
}

// Writes rectangles space-separated, in the form ParseRectList reads.
std::string RectListText(const std::vector<TCellRect>& Rects) {
  std::string out;
  for (const TCellRect& rect : Rects) {
    if (!out.empty()) out.push_back(' ');
    out += RectName(rect);
  }
  return out;
}

TWorksheet::TWorksheet(QString Name, std::shared_ptr<TStyles> Styles, std::shared_ptr<TSharedStrings> Strings,
                       const std::string& Xml)
    : FName(std::move(Name)),
      FStyles(std::move(Styles)),
      FStrings(std::move(Strings)),
      FXml(std::make_unique<TXmlParts>()) {
  // The part name is only the label ParseXml uses for this sheet.
  const QByteArray part = (u"worksheet " + FName).toUtf8();
  ParseXml(FXml->Doc, Xml, part.constData());
  pugi::xml_node root = FXml->Doc.document_element();
  FXml->SheetData = root.child("sheetData");
  if (!FXml->SheetData) FXml->SheetData = PlaceChild(root, "sheetData");
  // Once parsed, the rows live only in FRows. sheetData is emptied down to the marker that
  // Serialize replaces.
  ParseSheetData(FXml->SheetData);
  while (FXml->SheetData.first_child()) FXml->SheetData.remove_child(FXml->SheetData.first_child());
  FXml->SheetData.append_child(pugi::node_comment).set_value(SheetDataMark);

  // Styles and shared strings must already be loaded: columns, rows and cells are checked against
  // XfCount and Count.
  ReadColumns(root.child("cols"));
  CheckDimension(root.child("dimension"));
  ReadMerges(root.child("mergeCells"));
  // Merges are held in FMerges from here on, and WriteMerges rebuilds the element on save.
  root.remove_child("mergeCells");
  KeepSheetRefs(root);
}

TWorksheet::~TWorksheet() = default;

// Damaged always throws, so callers never go on after it.
void TWorksheet::Damaged(const QString& What) const {
  throw Exception(Format(QStringLiteral("на листе «%s» %s"), {FName, What}));
}

void TWorksheet::CheckDimension(const pugi::xml_node& Dimension) const {
  if (!Dimension) return;
  TCellRect rect;
  if (!ParseRectName(Dimension.attribute("ref").value(), rect))
    Damaged(Format(QStringLiteral("размер листа «%s» задан неверно"),
                   {QString::fromUtf8(Dimension.attribute("ref").value())}));
}

void TWorksheet::ReadMerges(const pugi::xml_node& MergeCells) {
  for (pugi::xml_node merge : MergeCells.children("mergeCell")) {
    TCellRect rect;
    const char* ref = merge.attribute("ref").value();
    // Single-cell merges are rejected, and so is any merge that overlaps one read before it; every
    // new merge is compared with each earlier one.
    if (!ParseRectName(ref, rect) || (rect.R1 == rect.R2 && rect.C1 == rect.C2))
      Damaged(Format(QStringLiteral("объединение ячеек «%s» задано неверно"), {QString::fromUtf8(ref)}));
    for (const TCellRect& other : FMerges)
      if (other.Intersects(rect))
        Damaged(Format(QStringLiteral("объединения ячеек %s и %s перекрываются"),
                       {QString::fromStdString(RectName(other)), QString::fromUtf8(ref)}));
    FMerges.push_back(rect);
  }
}

void TWorksheet::KeepSheetRefs(const pugi::xml_node& Root) {
  // Each kept attribute holds its node handle and its parsed rectangles, and Serialize writes the
  // rectangles back into it. An attribute whose list does not parse is not kept and stays as it
  // was.
  auto keep = [this](pugi::xml_attribute attr) {
    TSheetRef ref{attr, {}};
    if (attr && ParseRectList(attr.value(), ref.Rects)) FXml->Refs.push_back(std::move(ref));
  };
  for (pugi::xml_node cf : Root.children("conditionalFormatting")) keep(cf.attribute("sqref"));
  for (pugi::xml_node dv : Root.child("dataValidations").children("dataValidation")) keep(dv.attribute("sqref"));
  for (pugi::xml_node link : Root.child("hyperlinks").children("hyperlink")) keep(link.attribute("ref"));
  // The formula nodes of conditional formats and data validations are gathered into FormulaNodes.
  for (pugi::xml_node cf : Root.children("conditionalFormatting"))
    for (pugi::xml_node rule : cf.children("cfRule"))
      for (pugi::xml_node formula : rule.children("formula")) FXml->FormulaNodes.push_back(formula);
  for (pugi::xml_node dv : Root.child("dataValidations").children("dataValidation"))
    for (const char* name : {"formula1", "formula2"})
      if (pugi::xml_node formula = dv.child(name)) FXml->FormulaNodes.push_back(formula);
}

// Column ranges must lie on the sheet, be ascending and not overlap, and have a width from 0 to
// 255; a missing width reads as 0. Each style must exist. Nonzero styles are stored per column
// number in ColumnStyles.
void TWorksheet::ReadColumns(const pugi::xml_node& Cols) {
  int32_t lastMax = 0;
  for (pugi::xml_node col : Cols.children("col")) {
    const int32_t min = col.attribute("min").as_int(), max = col.attribute("max").as_int();
    const double width = NumberOf(col.attribute("width"), 0);
    // The negated range test also rejects a NaN width.
    if (min < 1 || max < min || max > MaxSheetColumn || min <= lastMax || !(width >= 0 && width <= 255))
      Damaged(Format(QStringLiteral("столбцы min=\"%s\" max=\"%s\" заданы неверно (вне листа, не по порядку, "
                                    "с перекрытием или с шириной %s)"),
                     {QString::fromUtf8(col.attribute("min").value()), QString::fromUtf8(col.attribute("max").value()),
                      QString::fromUtf8(col.attribute("width").value())}));
    lastMax = max;
    const uint32_t style = col.attribute("style").as_uint();
    if (style >= FStyles->XfCount())
      Damaged(Format(QStringLiteral("у столбцов min=\"%s\" max=\"%s\" нет формата %s"),
                     {QString::number(min), QString::number(max), QString::fromUtf8(col.attribute("style").value())}));
    if (style == 0) continue;
    if (FXml->ColumnStyles.size() <= static_cast<size_t>(max)) FXml->ColumnStyles.resize(static_cast<size_t>(max) + 1);
    std::fill(FXml->ColumnStyles.begin() + min, FXml->ColumnStyles.begin() + max + 1, style);
  }
}

// A row's own customFormat style wins, then the column's style, then 0. For example, in a row
// without one, column 3 styled 5 gives 5.
uint32_t TWorksheet::NewCellStyle(const TRow& Row, int32_t Col) const {
  if (const uint32_t style = FXml->RowAttrStyle[Row.Attrs]) return style;
  return static_cast<size_t>(Col) < FXml->ColumnStyles.size() ? FXml->ColumnStyles[static_cast<size_t>(Col)] : 0;
}

// A shared formula's text is written once, in its first cell (the master); the others name its group.
struct TWorksheet::TSharedFormulas {
  // A master is a group's first cell with formula text. Each copy points at its raw cell and at
  // its group.
  struct TMaster {
    int32_t Row, Col;
    std::string Text;
  };
  struct TCopy {
    uint32_t Raw;
    int32_t Row, Col;
    uint32_t Group;
  };
  std::map<uint32_t, TMaster> Masters;
  std::vector<TCopy> Copies;
};

void TWorksheet::ParseSheetData(const pugi::xml_node& SheetData) {
  TSharedFormulas shared;
  int32_t lastRow = 0;
  // Rows and cells are read in document order, each checked against the one before it.
  for (pugi::xml_node rowNode : SheetData.children("row")) {
    TRow row = ReadRow(rowNode, lastRow);
    lastRow = row.Number;
    int32_t lastCol = 0;
    for (pugi::xml_node c : rowNode.children("c")) {
      row.Cells.push_back(ReadCell(c, row.Number, lastCol, shared));
      lastCol = row.Cells.back().Col;
    }
    FRows.Append(std::move(row));
  }
  ResolveSharedFormulas(shared);
}

TRow TWorksheet::ReadRow(const pugi::xml_node& RowNode, int32_t LastRow) {
  TRow row;
  // A row without r follows the previous row. Row numbers must rise strictly and stay on the
  // sheet.
  row.Number = RowNode.attribute("r") ? RowNode.attribute("r").as_int() : LastRow + 1;
  if (row.Number <= LastRow || row.Number > MaxSheetRow)
    Damaged(Format(QStringLiteral("строка %s стоит не по порядку или вне листа"),
                   {QString::fromUtf8(RowNode.attribute("r").value())}));
  if (pugi::xml_attribute style = RowNode.attribute("s"); style && style.as_uint() >= FStyles->XfCount())
    Damaged(Format(QStringLiteral("у строки %s нет формата %s"),
                   {QString::number(row.Number), QString::fromUtf8(style.value())}));
  row.Attrs = RowAttrsIndex(RowNode);
  return row;
}

uint32_t TWorksheet::RowAttrsIndex(const pugi::xml_node& RowNode) {
  std::string attrs;
  for (pugi::xml_attribute attr : RowNode.attributes()) {
    // r and spans are left out; r is written again on save. Rows with the same remaining attribute
    // text, in the same order, share one index.
    if (std::strcmp(attr.name(), "r") == 0 || std::strcmp(attr.name(), "spans") == 0) continue;
    attrs += ' ';
    attrs += attr.name();
    attrs += "=\"";
    AppendXmlEscaped(attrs, attr.value());
    attrs += '"';
  }
  auto [it, added] = FXml->RowAttrIndex.emplace(attrs, static_cast<uint32_t>(FXml->RowAttrs.size()));
  if (added) {
    FXml->RowAttrs.push_back(attrs);
    // RowAttrStyle holds the row's s only when customFormat is set, else 0, and NewCellStyle reads
    // it.
    FXml->RowAttrStyle.push_back(RowNode.attribute("customFormat").as_bool() ? RowNode.attribute("s").as_uint() : 0);
  }
  return it->second;
}

TCell TWorksheet::ReadCell(const pugi::xml_node& C, int32_t Row, int32_t LastCol, TSharedFormulas& Shared) {
  // A cell without r takes the next column. A given r must name this row and a column after the
  // previous cell's.
  int32_t r = Row, col = LastCol + 1;
  pugi::xml_attribute ref = C.attribute("r");
  if ((ref && !ParseCellName(ref.value(), r, col)) || r != Row || col <= LastCol || col > MaxSheetColumn)
    Damaged(Format(QStringLiteral("ячейка %s в строке %s стоит не по порядку или вне строки"),
                   {QString::fromUtf8(ref.value()), QString::number(Row)}));
  TCell cell;
  cell.Col = static_cast<uint16_t>(col);
  // A missing s reads as 0.
  cell.Style = C.attribute("s").as_uint();
  if (cell.Style >= FStyles->XfCount())
    Damaged(Format(QStringLiteral("у ячейки %s нет формата %s"),
                   {QString::fromStdString(CellName(Row, col)), QString::number(cell.Style)}));
  ReadCellValue(C, Row, cell, Shared);
  return cell;
}

void TWorksheet::ReadCellValue(const pugi::xml_node& C, int32_t Row, TCell& Cell, TSharedFormulas& Shared) {
  const std::string_view type = C.attribute("t").value();
  pugi::xml_node v = C.child("v");
  // A formula is read first, whatever the cell's t.
  if (pugi::xml_node f = C.child("f")) {
    ReadFormula(f, v, Row, Cell, Shared);
  } else if (type == "e" || type == "d") {
    Cell.Type = TCellType::Raw;
    Cell.Index = static_cast<uint32_t>(FXml->RawCells.size());
    TRawCell& raw = FXml->RawCells.emplace_back();
    raw.TypeAttr = type;
    raw.Inner = InnerXml(C);
    raw.Cached = v.text().get();
  } else if (type == "s") {
    const uint32_t index = v.text().as_uint();
    // An "s" cell without <v> keeps its default type and is not checked.
    if (v && index >= FStrings->Count())
      Damaged(Format(QStringLiteral("ячейка %s ссылается на строку %s, которой нет"),
                     {QString::fromStdString(CellName(Row, Cell.Col)), QString::number(index)}));
    if (v) {
      Cell.Type = TCellType::String;
      Cell.Index = index;
    }
  } else if (type == "inlineStr" || type == "str") {
    const pugi::xml_node is = C.child("is");
    // A "str" cell takes its text from <v>, and an inlineStr cell from <is>. Both become shared
    // strings, so they are written back as t="s". An empty text leaves the cell at its default
    // type.
    const std::string text = DecodeCellText(type == "str" ? std::string(v.text().get()) : InlineText(is));
    if (!text.empty()) {
      Cell.Type = TCellType::String;
      // Rich text keeps its runs (their fonts, sizes, colours) as a shared entry of its own.
      const bool rich = type == "inlineStr" && !is.child("t") && is.child("r");
      Cell.Index = rich ? FStrings->AddRich(InnerXml(is), text) : FStrings->Add(text);
    }
  } else if (type == "b") {
    if (v) {
      Cell.Type = TCellType::Bool;
      Cell.Bool = v.text().as_int() != 0;
    }
  } else if (v) {
    Cell.Type = TCellType::Number;
    // Any other cell with a <v> is read as a number.
    Cell.Number = NumberOf(v.text());
  }
}

void TWorksheet::ReadFormula(const pugi::xml_node& F, const pugi::xml_node& V, int32_t Row, TCell& Cell,
                             TSharedFormulas& Shared) {
  Cell.Type = TCellType::Raw;
  Cell.Index = static_cast<uint32_t>(FXml->RawCells.size());
  TRawCell& raw = FXml->RawCells.emplace_back();
  raw.Cached = V.text().get();
  raw.Formula = true;
  raw.FormulaText = F.text().get();
  // For shared formulas, t and si are dropped and ref is not kept. Every cell of a group is thus
  // written back as an ordinary formula with its own text.
  const bool shared = std::string_view(F.attribute("t").value()) == "shared";
  for (pugi::xml_attribute attr : F.attributes()) {
    const std::string_view attrName = attr.name();
    if (attrName == "ref") {
      raw.HasRef = !shared && ParseRectName(attr.value(), raw.Ref);
      continue;
    }
    if (shared && (attrName == "t" || attrName == "si")) continue;
    raw.FormulaAttrs += ' ';
    raw.FormulaAttrs += attr.name();
    raw.FormulaAttrs += "=\"";
    AppendXmlEscaped(raw.FormulaAttrs, attr.value());
    raw.FormulaAttrs += '"';
  }
  if (!shared) return;
  const uint32_t group = F.attribute("si").as_uint();
  // The first cell of a group with text becomes its master. Every other cell of the group, even
  // one with its own text, becomes a copy whose text is replaced.
  if (!raw.FormulaText.empty() && !Shared.Masters.count(group))
    Shared.Masters.emplace(group, TSharedFormulas::TMaster{Row, Cell.Col, raw.FormulaText});
  else
    Shared.Copies.push_back({Cell.Index, Row, Cell.Col, group});
}

void TWorksheet::ResolveSharedFormulas(const TSharedFormulas& Shared) {
  // Each cell of a shared formula gets the master's formula moved by its distance from the master, so that
  // row inserts can treat every formula alike.
  for (const TSharedFormulas::TCopy& copy : Shared.Copies) {
    const auto master = Shared.Masters.find(copy.Group);
    // A copy whose group has no master makes the sheet damaged.
    if (master == Shared.Masters.end())
      Damaged(Format(QStringLiteral("ячейка %s ссылается на общую формулу %s, которой нет"),
                     {QString::fromStdString(CellName(copy.Row, copy.Col)), QString::number(copy.Group)}));
    TFormulaRefs refs(master->second.Text, FName);
    // A copy at B5 of a master at B2 moves the master's formula by 3 rows and 0 columns.
    refs.Translate(copy.Row - master->second.Row, copy.Col - master->second.Col);
    FXml->RawCells[copy.Raw].FormulaText = refs.Text();
  }
}

std::optional<double> TWorksheet::RowHeight(int32_t Row) const {
  const TRow* row = FRows.Find(Row);
  if (!row) return std::nullopt;
  // The height is read from the ht in the row's attribute text. nullopt means there is no such row
  // or it has no ht.
  const std::string& attrs = FXml->RowAttrs[row->Attrs];
  const size_t at = attrs.find(" ht=\"");
  if (at == std::string::npos) return std::nullopt;
  return ReadNumber(std::string_view(attrs).substr(at + 5));
}

// Rows without cells are ignored. Each row's first and last cell give its columns, as cells are
// kept in column order. A sheet with no cells gives A1, {1, 1, 1, 1}.
TCellRect TWorksheet::Dimension() const {
  TCellRect dim{0, 0, 0, 0};
  FRows.ForEach(1, [&](TRow& row) {
    if (row.Cells.empty()) return true;
    if (dim.R1 == 0) dim.R1 = row.Number;
    dim.R2 = row.Number;
    const int32_t c1 = row.Cells.front().Col, c2 = row.Cells.back().Col;
    if (dim.C1 == 0 || c1 < dim.C1) dim.C1 = c1;
    if (c2 > dim.C2) dim.C2 = c2;
    return true;
  });
  if (dim.R1 == 0) return {1, 1, 1, 1};
  return dim;
}

void TWorksheet::WriteDimension(pugi::xml_node Root) const {
  pugi::xml_node dimension = Root.child("dimension");
  // A missing dimension element is created in its schema place.
  if (!dimension) dimension = PlaceChild(Root, "dimension");
  const std::string dimText = RectName(Dimension());
  if (!dimension.attribute("ref")) dimension.append_attribute("ref");
  dimension.attribute("ref").set_value(dimText.c_str());
}

void TWorksheet::WriteMerges(pugi::xml_node Root) const {
  // The element is always rebuilt from FMerges, and left out when there are none.
  Root.remove_child("mergeCells");
  if (FMerges.empty()) return;
  pugi::xml_node merges = PlaceChild(Root, "mergeCells");
  merges.append_attribute("count").set_value(FMerges.size());
  for (const TCellRect& rect : FMerges)
    merges.append_child("mergeCell").append_attribute("ref").set_value(RectName(rect).c_str());
}

// The DOM's dimension, merges and kept references are brought up to date and the DOM serialized.
// Its text up to the marker, then the rows, then its text after the marker go to Put in order.
// Each piece except the last is at least PieceSize long.
void TWorksheet::Serialize(const std::function<void(std::string& Piece)>& Put) {
  pugi::xml_node root = FXml->Doc.document_element();
  WriteDimension(root);
  WriteMerges(root);
  for (TSheetRef& ref : FXml->Refs) ref.Attr.set_value(RectListText(ref.Rects).c_str());

  const std::string outer = DocumentXml(FXml->Doc);
  const std::string mark = std::string("<!--") + SheetDataMark + "-->";
  const size_t at = outer.find(mark);

  std::string out;
  out.reserve(PieceSize + PieceSize / 4);
  out.append(outer, 0, at);
  // Heights are worked out from the current columns and merges, and rows are visited in increasing
  // order, as TRowHeights::Width needs.
  TRowHeights heights(*FStyles, *FStrings, root, FMerges);
  // Each distinct attribute text is parsed at most once, the first time a row uses it.
  std::vector<std::optional<TRowAttrFit>> fits(FXml->RowAttrs.size());
  FRows.ForEach(1, [&](TRow& row) {
    const std::string& attrs = FXml->RowAttrs[row.Attrs];
    // A row with neither cells nor attributes is not written at all.
    if (row.Cells.empty() && attrs.empty()) return true;
    std::optional<TRowAttrFit>& fit = fits[row.Attrs];
    if (!fit) fit = ReadRowAttrs(attrs);
    AppendRow(out, row, attrs, *fit, heights, FXml->RawCells);
    if (out.size() >= PieceSize) {
      Put(out);
      out.clear();
      // Put may take the string's buffer, so capacity is restored after the clear if it shrank.
      if (out.capacity() < PieceSize) out.reserve(PieceSize + PieceSize / 4);
    }
    return true;
  });
  out.append(outer, at + mark.size(), std::string::npos);
  Put(out);
}

// TakeInsertLog returns the log and leaves it empty.
std::vector<int32_t> TWorksheet::TakeInsertLog() { return std::exchange(FInsertLog, {}); }
