/*
 * Keeps the workbook's shared string table as texts plus, for entries read from the template,
 * their original <si> XML. Load appends the template's entries in order, so their indexes stay as
 * the sheets use them. Add reuses an equal plain entry or appends one. AddRich always appends.
 * Serialize writes template entries from their kept XML and added entries from their text.
 */
#include "platform/sheet/SharedStrings.h"

#include "platform/base/Exception.h"
#include "platform/sheet/CellText.h"
#include "platform/sheet/XmlAppend.h"
#include "platform/sheet/XmlDocument.h"

#include <pugixml.hpp>

void TSharedStrings::Load(const std::string& Xml) {
  // With no part, the table starts empty and the first added text gets index 0.
  if (Xml.empty()) return;
  pugi::xml_document doc;
  ParseXml(doc, Xml, "xl/sharedStrings.xml");
  for (pugi::xml_node si : doc.document_element().children("si")) {
    std::string text;
    const pugi::xml_node plain = si.child("t");
    if (plain) {
      text = DecodeCellText(plain.text().get());
    } else {
      // A rich entry's text is its runs' texts joined, which is what Text returns for it.
      for (pugi::xml_node r : si.children("r")) text += DecodeCellText(r.child("t").text().get());
    }
    FTexts.push_back(std::move(text));
    FRaw.push_back(NodeXml(si));
    // A plain text written later must not share a rich entry: it would take on the entry's fonts.
    if (plain) FIndex.emplace(FTexts.back(), static_cast<uint32_t>(FTexts.size() - 1));
  }
}

uint32_t TSharedStrings::Add(std::string_view Text) {
  // The lookup is by string_view over FTexts' strings; the deque keeps them in place as it grows,
  // so the keys stay valid.
  if (auto it = FIndex.find(Text); it != FIndex.end()) return it->second;
  FTexts.emplace_back(Text);
  // The empty raw XML marks an entry as added, and Serialize then builds it from its text.
  FRaw.emplace_back();
  const auto index = static_cast<uint32_t>(FTexts.size() - 1);
  FIndex.emplace(FTexts.back(), index);
  return index;
}

uint32_t TSharedStrings::AddRich(std::string Runs, std::string Text) {
  FTexts.push_back(std::move(Text));
  // Rich entries are never put in FIndex, so Add never returns one and each AddRich call makes a
  // separate entry.
  FRaw.push_back("<si>" + std::move(Runs) + "</si>");
  return static_cast<uint32_t>(FTexts.size() - 1);
}

std::string TSharedStrings::Serialize() const {
  std::string out;
  out.reserve(64 + FTexts.size() * 24);
  out +=
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" uniqueCount=\"";
  // uniqueCount is the number of entries, counting duplicates and rich entries.
  AppendInt(out, static_cast<int64_t>(FTexts.size()));
  out += "\">";
  for (size_t i = 0; i < FTexts.size(); ++i) {
    if (!FRaw[i].empty()) {
      out += FRaw[i];
      continue;
    }
    const std::string& text = FTexts[i];
    out += NeedsSpacePreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    AppendCellText(out, text);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}
