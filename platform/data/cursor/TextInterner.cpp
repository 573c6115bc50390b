/*
 * Hands out QStrings for a column's texts so that equal values share one buffer. A run of one
 * value reuses the previous result, and a hash table finds earlier values until the repeat trial
 * gives up.
 */
#include "platform/data/cursor/TextInterner.h"

#include <cstring>

// Once the trial gives up, both tables are emptied for good, which releases their memory.
bool TTextInterner::Worthwhile() {
  if (FTrial.Worthwhile()) return true;
  FByBytes = {};
  FByText = {};
  return false;
}

QString TTextInterner::FromUtf8(const char* Data, qsizetype Size) {
  const auto size = static_cast<std::size_t>(Size);
  // The previous value's bytes are compared before anything is decoded.
  if (FHasLast && FLastBytes.size() == size && (size == 0 || std::memcmp(FLastBytes.data(), Data, size) == 0))
    return FLast;
  QString text;
  if (Worthwhile()) {
    const auto found = FByBytes.find(QByteArray::fromRawData(Data, Size));
    FTrial.Counted(found != FByBytes.end());
    if (found != FByBytes.end()) {
      text = found->second;
    } else {
      text = QString::fromUtf8(Data, Size);
      if (FByBytes.size() < TRepeatTrial::MaxEntries) FByBytes.emplace(QByteArray(Data, Size), text);
    }
  } else {
    text = QString::fromUtf8(Data, Size);
  }
  FLastBytes.assign(Data, size);
  FLast = text;
  FHasLast = true;
  return text;
}

QString TTextInterner::Shared(QString Text) {
  if (FHasLast && FLast == Text) return FLast;
  if (Worthwhile()) {
    const auto found = FByText.find(Text);
    FTrial.Counted(found != FByText.end());
    if (found != FByText.end()) {
      Text = found->second;
    } else if (FByText.size() < TRepeatTrial::MaxEntries) {
      FByText.emplace(Text, Text);
    }
  }
  FLast = Text;
  FHasLast = true;
  return Text;
}
