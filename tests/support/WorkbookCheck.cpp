/*
 * Checks an xlsx package more strictly than a reader would, collecting each finding as "where:
 * what" text. Problems builds a TChecker, whose Read unpacks every zip entry into Parts and parses
 * XML and relationship parts into Docs. Only when that found nothing does Check walk from the
 * package relationships to the workbook, its styles, shared strings and sheets. The style and
 * string counts found first bound the indices that sheet cells may use.
 */
#include "tests/support/WorkbookCheck.h"

#include "platform/sheet/FileOperations.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <QFile>
#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace WorkbookCheck {

namespace {

// An inclusive cell range, rows R1 to R2 and columns C1 to C2, counted from 1; all zero in
// CheckSheet means no cell seen yet.
struct TRect {
  long R1, C1, R2, C2;
};

// "B5" as row and column; false when it is no cell reference.
bool ParseCell(const std::string& Text, long& Row, long& Col) {
  size_t i = 0;
  if (i < Text.size() && Text[i] == '$') ++i;
  Col = 0;
  size_t letters = 0;
  while (i < Text.size() && Text[i] >= 'A' && Text[i] <= 'Z') Col = Col * 26 + (Text[i++] - 'A' + 1), ++letters;
  if (i < Text.size() && Text[i] == '$') ++i;
  if (letters == 0 || letters > 3 || i == Text.size()) return false;
  Row = 0;
  for (; i < Text.size(); ++i) {
    if (Text[i] < '0' || Text[i] > '9') return false;
    Row = Row * 10 + (Text[i] - '0');
    if (Row > 1048576) return false;
  }
  return Row >= 1 && Col >= 1 && Col <= 16384;
}

// A single cell becomes a one-cell rectangle; a range must name its top-left corner first, so
// "B2:A1" is refused.
bool ParseRect(const std::string& Text, TRect& Rect) {
  const size_t colon = Text.find(':');
  if (colon == std::string::npos) {
    if (!ParseCell(Text, Rect.R1, Rect.C1)) return false;
    Rect.R2 = Rect.R1;
    Rect.C2 = Rect.C1;
    return true;
  }
  return ParseCell(Text.substr(0, colon), Rect.R1, Rect.C1) && ParseCell(Text.substr(colon + 1), Rect.R2, Rect.C2) &&
         Rect.R1 <= Rect.R2 && Rect.C1 <= Rect.C2;
}

// The folder a part sits in, with its slash: "xl/workbook.xml" gives "xl/", a part at the root
// gives an empty string.
std::string Folder(const std::string& Part) {
  const size_t slash = Part.rfind('/');
  return slash == std::string::npos ? std::string() : Part.substr(0, slash + 1);
}

// A target starting with a slash is taken from the package root, any other from Base; ".." never
// climbs above the root. Base "xl/" with "../docProps/app.xml" gives "docProps/app.xml".
std::string Resolve(const std::string& Base, const std::string& Target) {
  std::string path = !Target.empty() && Target[0] == '/' ? Target.substr(1) : Base + Target;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += (out.empty() ? "" : "/") + part;
  return out;
}

// The relationships part that belongs to Part: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels".
std::string RelsFor(const std::string& Part) {
  const size_t slash = Part.rfind('/');
  return Folder(Part) + "_rels/" + (slash == std::string::npos ? Part : Part.substr(slash + 1)) + ".rels";
}

// The sequence in which a worksheet's child elements may appear; CheckSheet compares each child's
// position here with the last one it accepted.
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

// Collects problems in Problems; Read must run first, as every check looks parts up in Parts and
// Docs.
class TChecker {
public:
  QStringList Problems;
  // Each zip entry's name and its unpacked bytes.
  std::map<std::string, std::string> Parts;
  // The .xml and .rels parts that parsed, keyed as Parts is; a part that failed to parse is
  // absent.
  std::map<std::string, std::unique_ptr<pugi::xml_document>> Docs;

  void Add(const std::string& Where, const std::string& What) {
    Problems << QString::fromStdString(Where + ": " + What);
  }

  // A null node for a missing or unparsed part; it has no children, so callers' loops do nothing.
  pugi::xml_node Root(const std::string& Part) {
    auto it = Docs.find(Part);
    return it == Docs.end() ? pugi::xml_node() : it->second->document_element();
  }

  // Maps each relationship Id of Source to its resolved part, Source empty meaning _rels/.rels;
  // internal targets must exist in Parts, and a repeated Id keeps the last target.
  std::map<std::string, std::string> Relationships(const std::string& Source) {
    std::map<std::string, std::string> targets;  // id -> part
    const std::string rels = Source.empty() ? "_rels/.rels" : RelsFor(Source);
    for (pugi::xml_node rel : Root(rels).children("Relationship")) {
      const std::string target = Resolve(Folder(Source), rel.attribute("Target").value());
      if (std::string(rel.attribute("TargetMode").value()) != "External" && !Parts.count(target))
        Add(rels, "relationship " + std::string(rel.attribute("Id").value()) + " leads to missing part " + target);
      targets[rel.attribute("Id").value()] = target;
    }
    return targets;
  }

  void Read(const QString& Path) {
    int code = 0;
    const QByteArray name = SystemFileName(Path);  // libzip takes UTF-8 on Windows
    zip_t* archive = zip_open(name.constData(), ZIP_RDONLY, &code);
    if (!archive) {
      Add(Path.toStdString(), "not a zip archive (libzip error " + std::to_string(code) + ")");
      return;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
      zip_stat_t stat;
      zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
      std::string bytes(static_cast<size_t>(stat.size), '\0');
      zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
      char extra = 0;  // reading on to the end makes libzip check the entry's checksum
      if (!file || zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size) ||
          zip_fread(file, &extra, 1) != 0)
        Add(stat.name, "does not unpack (or its checksum fails)");
      if (file) zip_fclose(file);
      // Two entries of one name are reported, and the later one's bytes stand.
      if (Parts.count(stat.name)) Add(stat.name, "stored twice");
      Parts[stat.name] = std::move(bytes);
    }
    zip_discard(archive);
    for (const auto& [part, bytes] : Parts) {
      // Only XML and relationship parts are parsed; other entries stay as bytes for the content
      // type check.
      if (!part.ends_with(".xml") && !part.ends_with(".rels")) continue;
      auto doc = std::make_unique<pugi::xml_document>();
      const pugi::xml_parse_result result = doc->load_buffer(
          bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_declaration, pugi::encoding_utf8);
      if (!result) {
        Add(part, std::string("not well-formed: ") + result.description() + " at " + std::to_string(result.offset));
        continue;
      }
      if (pugi::xml_node decl = doc->first_child(); decl.type() == pugi::node_declaration) {
        std::string encoding = decl.attribute("encoding").value();
        // Upper-cased so that "utf-8" passes too; a declaration with no encoding is accepted.
        std::transform(encoding.begin(), encoding.end(), encoding.begin(), ::toupper);
        if (!encoding.empty() && encoding != "UTF-8") Add(part, "declares encoding " + encoding);
      }
      Docs[part] = std::move(doc);
    }
  }

  // Every part needs an Override naming it with a leading slash or a Default for its extension; a
  // name with no dot looks up the empty extension, and folder entries are skipped.
  void CheckContentTypes() {
    pugi::xml_node types = Root("[Content_Types].xml");
    if (!types) return Add("[Content_Types].xml", "missing");
    std::set<std::string> overrides, defaults;
    for (pugi::xml_node o : types.children("Override")) overrides.insert(o.attribute("PartName").value());
    for (pugi::xml_node d : types.children("Default")) defaults.insert(d.attribute("Extension").value());
    for (const auto& [part, bytes] : Parts) {
      if (part == "[Content_Types].xml" || part.ends_with("/")) continue;
      const size_t dot = part.rfind('.');
      if (!overrides.count("/" + part) && !defaults.count(dot == std::string::npos ? "" : part.substr(dot + 1)))
        Add(part, "has no content type");
    }
  }

  struct TStyleCounts {
    size_t Xfs = 0;
  };

  // count gives how many Item children List has, zero when List is absent, and reports a
  // disagreeing count attribute; each xf's font, fill and border ids must lie below those totals.
  TStyleCounts CheckStyles(const std::string& Part) {
    TStyleCounts counts;
    pugi::xml_node root = Root(Part);
    if (!root) {
      Add(Part, "missing styles");
      return counts;
    }
    auto count = [&](const char* List, const char* Item) {
      pugi::xml_node list = root.child(List);
      const size_t n = static_cast<size_t>(std::distance(list.children(Item).begin(), list.children(Item).end()));
      if (list.attribute("count") && list.attribute("count").as_ullong() != n)
        Add(Part,
            std::string(List) + " count " + list.attribute("count").value() + " but " + std::to_string(n) + " entries");
      return n;
    };
    const size_t fonts = count("fonts", "font"), fills = count("fills", "fill"), borders = count("borders", "border");
    const size_t styleXfs = count("cellStyleXfs", "xf");
    counts.Xfs = count("cellXfs", "xf");
    std::set<unsigned> numFmts;
    for (pugi::xml_node f : root.child("numFmts").children("numFmt")) numFmts.insert(f.attribute("numFmtId").as_uint());
    size_t index = 0;
    for (const char* list : {"cellStyleXfs", "cellXfs"})
      for (pugi::xml_node xf : root.child(list).children("xf")) {
        const std::string where = Part + " " + list + "[" + std::to_string(index++) + "]";
        if (xf.attribute("fontId").as_uint() >= fonts) Add(where, "font out of range");
        if (xf.attribute("fillId").as_uint() >= fills) Add(where, "fill out of range");
        if (xf.attribute("borderId").as_uint() >= borders) Add(where, "border out of range");
        const unsigned numFmt = xf.attribute("numFmtId").as_uint();
        // Ids below 164 are built-in number formats, so only higher ones must appear among the
        // numFmt entries.
        if (numFmt >= 164 && !numFmts.count(numFmt))
          Add(where, "number format " + std::to_string(numFmt) + " undefined");
        // xfId is optional; when present it must index a cellStyleXfs entry.
        if (std::string(list) == "cellXfs" && xf.attribute("xfId") && xf.attribute("xfId").as_uint() >= styleXfs)
          Add(where, "cell style out of range");
      }
    return counts;
  }

  // The number of si entries, which bounds shared string indices; with no shared strings part it
  // is 0, so any cell of type s fails.
  size_t CheckStrings(const std::string& Part) {
    pugi::xml_node root = Root(Part);
    if (Part.empty() || !root) return 0;
    const size_t n = static_cast<size_t>(std::distance(root.children("si").begin(), root.children("si").end()));
    if (root.attribute("uniqueCount") && root.attribute("uniqueCount").as_ullong() != n)
      Add(Part, "uniqueCount " + std::string(root.attribute("uniqueCount").value()) + " but " + std::to_string(n) +
                    " entries");
    return n;
  }

  void CheckSheet(const std::string& Part, size_t Xfs, size_t Strings) {
    pugi::xml_node root = Root(Part);
    if (!root) return Add(Part, "missing or unreadable sheet");
    // An element is out of order when it comes before the last accepted one; repeats of one
    // element pass, and an unknown element leaves lastPlace where it was.
    int lastPlace = -1;
    for (pugi::xml_node child : root.children()) {
      const auto at = std::find_if(std::begin(WorksheetOrder), std::end(WorksheetOrder),
                                   [&](const char* name) { return std::strcmp(name, child.name()) == 0; });
      const int place = static_cast<int>(at - std::begin(WorksheetOrder));
      if (at == std::end(WorksheetOrder))
        Add(Part, std::string("unknown element ") + child.name());
      else if (place < lastPlace)
        Add(Part, std::string("element ") + child.name() + " out of order");
      else
        lastPlace = place;
    }
    // Column ranges must ascend without overlap: after 1-3, a range starting at 3 is reported
    // because 3 <= 3.
    long lastMax = 0;
    for (pugi::xml_node col : root.child("cols").children("col")) {
      const long min = col.attribute("min").as_int(), max = col.attribute("max").as_int();
      if (min < 1 || max < min || max > 16384 || min <= lastMax)
        Add(Part, "col " + std::to_string(min) + "-" + std::to_string(max) + " invalid or overlapping");
      lastMax = max;
    }
    // Rows must ascend strictly; a row without r reads as 0 and is reported, as is any r past the
    // last sheet row.
    long lastRow = 0;
    TRect used{0, 0, 0, 0};
    for (pugi::xml_node row : root.child("sheetData").children("row")) {
      const long r = row.attribute("r").as_int();
      const std::string where = Part + " row " + std::to_string(r);
      if (r <= lastRow || r > 1048576) Add(where, "out of order");
      lastRow = r;
      if (row.attribute("s") && row.attribute("s").as_uint() >= Xfs) Add(where, "row style out of range");
      long lastCol = 0;
      for (pugi::xml_node c : row.children("c")) {
        long cr = 0, cc = 0;
        const std::string ref = c.attribute("r").value();
        // A cell's reference must parse, name its own row, and lie right of the cell before it.
        if (!ParseCell(ref, cr, cc) || cr != r || cc <= lastCol) Add(where, "cell " + ref + " out of place");
        lastCol = cc;
        if (used.R1 == 0) used = {cr, cc, cr, cc};
        used = {std::min(used.R1, cr), std::min(used.C1, cc), std::max(used.R2, cr), std::max(used.C2, cc)};
        // A cell without s reads as style 0, so it too needs at least one cellXfs entry.
        if (c.attribute("s").as_uint() >= Xfs)
          Add(ref, "style " + std::string(c.attribute("s").value()) + " out of range");
        const std::string type = c.attribute("t").value();
        pugi::xml_node v = c.child("v");
        if (type == "s" && (!v || v.text().as_ullong() >= Strings)) Add(ref, "shared string out of range");
        if (type == "b" && v && std::string(v.text().get()) != "0" && std::string(v.text().get()) != "1")
          Add(ref, "boolean neither 0 nor 1");
        // A plain or n cell with a value and no formula must parse in full: "1.5" and "1e3" pass,
        // "1,5" stops at the comma and is reported.
        if ((type.empty() || type == "n") && v && !c.child("f")) {
          // In the C locale whatever the process's: from_chars, not strtod.
          const std::string text = v.text().get();
          double number = 0;
          const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
          if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size())
            Add(ref, "number " + text + " does not parse");
        }
        // Any formula carrying a cached value is reported, so formulas must be written without
        // one.
        if (c.child("f") && v) Add(ref, "a formula with a cached result that may be stale");
      }
    }
    // The dimension must equal the used extent exactly: cells from A1 to C5 need "A1:C5", and a
    // sheet with no cells needs A1.
    if (pugi::xml_node dim = root.child("dimension")) {
      TRect rect;
      const std::string ref = dim.attribute("ref").value();
      const TRect expected = used.R1 ? used : TRect{1, 1, 1, 1};
      if (!ParseRect(ref, rect) || rect.R1 != expected.R1 || rect.C1 != expected.C1 || rect.R2 != expected.R2 ||
          rect.C2 != expected.C2)
        Add(Part, "dimension " + ref + " is not the cells' extent");
    }
    std::vector<TRect> merges;
    pugi::xml_node mergeCells = root.child("mergeCells");
    for (pugi::xml_node merge : mergeCells.children("mergeCell")) {
      const std::string ref = merge.attribute("ref").value();
      TRect rect;
      if (!ParseRect(ref, rect) || (rect.R1 == rect.R2 && rect.C1 == rect.C2)) {
        Add(Part, "merge " + ref + " invalid");
        continue;
      }
      // Two rectangles overlap when their row spans and column spans both intersect: A1:B2 and
      // B2:C3 share B2.
      for (const TRect& o : merges)
        if (o.R1 <= rect.R2 && rect.R1 <= o.R2 && o.C1 <= rect.C2 && rect.C1 <= o.C2)
          Add(Part, "merge " + ref + " overlaps another");
      merges.push_back(rect);
    }
    // Compared with the accepted merges only, so a count that includes a refused merge differs.
    if (mergeCells.attribute("count") && mergeCells.attribute("count").as_ullong() != merges.size())
      Add(Part, "mergeCells count differs from its entries");
  }

  // The workbook is the target of the relationship whose Type ends in /officeDocument, the last if
  // several; without it nothing further is checked.
  void Check() {
    CheckContentTypes();
    const std::map<std::string, std::string> package = Relationships("");
    std::string workbook;
    for (pugi::xml_node rel : Root("_rels/.rels").children("Relationship"))
      if (std::string(rel.attribute("Type").value()).ends_with("/officeDocument"))
        workbook = Resolve("", rel.attribute("Target").value());
    pugi::xml_node book = Root(workbook);
    if (!book) return Add("_rels/.rels", "no workbook part");
    const std::map<std::string, std::string> rels = Relationships(workbook);
    std::string styles, strings;
    // Styles and shared strings are found the same way in the workbook's relationships; a missing
    // styles part is reported and leaves Xfs at 0.
    for (pugi::xml_node rel : Root(RelsFor(workbook)).children("Relationship")) {
      const std::string type = rel.attribute("Type").value();
      if (type.ends_with("/styles")) styles = Resolve(Folder(workbook), rel.attribute("Target").value());
      if (type.ends_with("/sharedStrings")) strings = Resolve(Folder(workbook), rel.attribute("Target").value());
    }
    const TStyleCounts counts = CheckStyles(styles);
    const size_t stringCount = CheckStrings(strings);
    size_t sheets = 0;
    // Each sheet is reached through its r:id, looked up by that literal attribute name; sheets
    // counts even those without a relationship, for the defined-name check.
    for (pugi::xml_node sheet : book.child("sheets").children("sheet")) {
      ++sheets;
      const auto it = rels.find(sheet.attribute("r:id").value());
      if (it == rels.end()) {
        Add(workbook, std::string("sheet ") + sheet.attribute("name").value() + " has no relationship");
        continue;
      }
      CheckSheet(it->second, counts.Xfs, stringCount);
    }
    // localSheetId is a zero-based sheet index, so it must be below the number of sheet entries.
    for (pugi::xml_node name : book.child("definedNames").children("definedName"))
      if (name.attribute("localSheetId") && name.attribute("localSheetId").as_ullong() >= sheets)
        Add(workbook,
            std::string("defined name ") + name.attribute("name").value() + " on a sheet that does not exist");
  }
};

}  // namespace

QStringList Problems(const QString& Path) {
  TChecker checker;
  checker.Read(Path);
  // Check runs only on a package that unpacked and parsed in full, so a broken archive reports
  // just what Read found.
  if (checker.Problems.isEmpty()) checker.Check();
  return checker.Problems;
}

}  // namespace WorkbookCheck

// All problems go into one failure, each on its own indented line after the path.
void ExpectStrictWorkbook(const QString& Path) {
  const QStringList problems = WorkbookCheck::Problems(Path);
  EXPECT_TRUE(problems.isEmpty()) << Path.toStdString() << ":\n  " << problems.join(u"\n  "_qs).toStdString();
}
