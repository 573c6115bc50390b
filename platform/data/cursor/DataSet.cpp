/*
 * Runs a cursor over a shared row store through a sorted plain view and, while filtered, a
 * filtered view built from it, both made lazily. Every read and move first calls Sync, which drops
 * the views when the store's version has changed and finds the current row again by its id. Edits
 * go into a buffer that Post writes to the store, and CheckBrowseMode posts a pending edit before
 * any move. Changes reach the attached data sources through Notify, which holds them while
 * controls are disabled.
 */
#include "platform/data/cursor/DataSet.h"

#include "platform/base/Exception.h"
#include "platform/base/IntegerConversion.h"
#include "platform/data/cursor/DataSource.h"
#include "platform/data/cursor/FieldIndex.h"
#include "platform/data/cursor/FilterExpression.h"
#include "platform/data/cursor/RowStore.h"
#include "platform/data/cursor/RowView.h"
#include "platform/data/cursor/SortOrder.h"
#include "platform/data/cursor/ValueKey.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Gives a null that still carries the field's type; a type not listed gives an invalid QVariant.
QVariant NullOf(TFieldType Type) {
  switch (Type) {
  case ftInteger:
    return QVariant(QMetaType::fromType<int>());
  case ftLargeint:
    return QVariant(QMetaType::fromType<qlonglong>());
  case ftFloat:
    return QVariant(QMetaType::fromType<double>());
  case ftBoolean:
    return QVariant(QMetaType::fromType<bool>());
  case ftBlob:
    return QVariant(QMetaType::fromType<QByteArray>());
  case ftString:
  case ftWideString:
    return QVariant(QMetaType::fromType<QString>());
  default:
    return {};
  }
}

// A value written into a field takes the field's kind, as the server's column would.
QVariant ConvertForField(const QVariant& Value, TFieldType Type) {
  // Null or invalid input stores the field's typed null.
  if (Value.isNull() || !Value.isValid()) return NullOf(Type);
  switch (Type) {
  case ftInteger:
    // Text is read by StrToInt and other int-convertible kinds by toInt; anything else falls
    // through and is stored unchanged.
    if (Value.typeId() == QMetaType::QString) return StrToInt(Value.toString());
    if (Value.canConvert<int>()) return Value.toInt();
    break;
  case ftLargeint:
    if (Value.typeId() == QMetaType::QString) {
      bool ok = false;
      // Surrounding spaces are allowed: " 42 " stores 42, and "x" throws EConvertError.
      const qlonglong number = Value.toString().trimmed().toLongLong(&ok);
      if (!ok) throw EConvertError(Format(u"''%s'' is not a valid integer value"_s, {Value.toString()}));
      return number;
    }
    return Value.toLongLong();
  case ftFloat: {
    bool ok = false;
    // Every kind is tried, text included: "2.5" stores 2.5, and "abc" throws.
    const double number = Value.toDouble(&ok);
    if (!ok) throw EConvertError(Format(u"''%s'' is not a valid floating point value"_s, {Value.toString()}));
    return number;
  }
  case ftString:
  case ftWideString:
    return Value.toString();
  case ftBoolean:
    return Value.toBool();
  default:
    break;
  }
  return Value;
}

}  // namespace

TDataSet::TDataSet() = default;

TDataSet::~TDataSet() {
  // The sources are walked over a copy of the list.
  for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) source->DataSetGone();
}

void TDataSet::CheckActive() const {
  if (!Active()) throw Exception(u"Cannot perform this operation on a closed dataset"_s);
}

void TDataSet::Open() {
  if (Active()) return;
  // Activate takes the store that OpenCursor returns; an active dataset keeps its rows.
  Activate(OpenCursor());
}

void TDataSet::SetActive(bool Value) {
  if (Value)
    Open();
  else
    Close();
}

// The views are built before any field or state is set. A bad Filter or Sort therefore leaves the
// dataset closed without a store while the exception passes on. Only then is one TField made per
// store column, in order, and the cursor put on the first row.
void TDataSet::Activate(std::shared_ptr<TRowStore> Store) {
  FStore = std::move(Store);
  // Records the version the new views match, so the next Sync does not rebuild them at once.
  FViewVersion = FStore->Version();
  FPlainView.reset();
  FFilteredView.reset();
  try {
    if (FFiltered && !FFilter.trimmed().isEmpty()) FFilterExpression = TFilterExpression::Parse(FFilter);
    (void)View();  // an unknown field in Sort or Filter fails the Open
  } catch (...) {
    FStore.reset();
    FPlainView.reset();
    FFilteredView.reset();
    throw;
  }
  for (int i = 0; i < FStore->FieldCount(); ++i)
    FFields.push_back(std::make_unique<TField>(this, i, FStore->Field(i).Name, FStore->Field(i).DataType));
  FState = dsBrowse;
  Reposition();
  Notify(TEvent::ActiveChanged);
}

void TDataSet::Close() {
  if (!Active()) return;
  // A pending edit is dropped, not posted, and the TField objects handed out earlier are destroyed
  // with the store.
  FEditBuffer.clear();
  FState = dsInactive;
  FFields.clear();
  FStore.reset();
  FPlainView.reset();
  FFilteredView.reset();
  FRecNo = -1;
  FCurrentRowId = 0;
  FEof = FBof = true;
  Notify(TEvent::ActiveChanged);
}

// The cursor follows its row, not its index. After any store change the views are rebuilt and the
// row with FCurrentRowId is looked up again. Because Sync is const and called by readers, the
// members it sets must be mutable.
void TDataSet::Sync() const {
  if (!FStore || FViewVersion == FStore->Version()) return;
  FViewVersion = FStore->Version();
  FPlainView.reset();
  FFilteredView.reset();
  const TRowView& view = View();
  int index = -1;
  const int position = FStore->PositionOf(FCurrentRowId);
  if (position >= 0) index = view.IndexOfPosition(position);
  // A row that is gone or filtered out leaves the old index clamped into the new view: FRecNo 7 in
  // a view now of 5 rows becomes 4. An empty view gives -1 with Eof and Bof.
  if (index < 0 && view.Size() > 0) index = std::clamp(FRecNo, 0, view.Size() - 1);
  if (view.Size() == 0) index = -1;
  FRecNo = index;
  FCurrentRowId = index >= 0 ? FStore->RowId(view.Position(index)) : 0;
  if (index < 0) FEof = FBof = true;
}

const TRowView& TDataSet::PlainView() const {
  // Kept until Sync, SetSort, Activate or Close replaces or drops it.
  if (!FPlainView) FPlainView = std::make_shared<const TRowView>(SortedRows(*FStore, FSort));
  return *FPlainView;
}

const TRowView& TDataSet::View() const {
  // The filtered view is used only while filtering is on and an expression exists; it is computed
  // from the sorted plain view.
  if (FFiltered && FFilterExpression) {
    if (!FFilteredView)
      FFilteredView = std::make_shared<const TRowView>(FFilterExpression->Apply(*FStore, PlainView()));
    return *FFilteredView;
  }
  return PlainView();
}

// Puts the cursor on the view's first row, or on -1 with Eof when the view is empty, without
// notifying anyone; callers send their own event.
void TDataSet::Reposition() {
  const TRowView& view = View();
  FRecNo = view.Size() > 0 ? 0 : -1;
  FCurrentRowId = FRecNo >= 0 ? FStore->RowId(view.Position(0)) : 0;
  FBof = true;
  FEof = FRecNo < 0;
}

void TDataSet::MoveTo(int ViewIndex, bool AtBof, bool AtEof) {
  // The distance is the signed index change for scroll listeners: moving from 2 to 5 gives 3. No
  // event goes out when the row stays the same, as with First on the first row.
  const int distance = ViewIndex - FRecNo;
  const quint64 before = FCurrentRowId;
  FRecNo = ViewIndex;
  FCurrentRowId = FStore->RowId(View().Position(ViewIndex));
  // The state is complete before the links hear of it: a handler may move the cursor again.
  FBof = AtBof;
  FEof = AtEof;
  if (FCurrentRowId != before) Notify(TEvent::DataSetScrolled, distance);
}

void TDataSet::First() {
  // Each move posts any pending edit and syncs first, so indexes refer to the current view.
  CheckActive();
  CheckBrowseMode();
  Sync();
  if (View().Size() > 0) {
    MoveTo(0, true, false);
  } else {
    FBof = FEof = true;
  }
}

void TDataSet::Last() {
  CheckActive();
  CheckBrowseMode();
  Sync();
  const int size = View().Size();
  if (size > 0) {
    MoveTo(size - 1, false, true);
  } else {
    FBof = FEof = true;
  }
}

void TDataSet::Next() {
  CheckActive();
  CheckBrowseMode();
  Sync();
  // Past the last row only Eof is set and the cursor stays on that row, so a while (!Eof) loop
  // ends after reading it.
  if (FRecNo + 1 < View().Size()) {
    MoveTo(FRecNo + 1, false, false);
  } else {
    FEof = true;
  }
}

void TDataSet::Prior() {
  CheckActive();
  CheckBrowseMode();
  Sync();
  // Before the first row only Bof is set; the cursor does not move.
  if (FRecNo > 0) {
    MoveTo(FRecNo - 1, false, false);
  } else {
    FBof = true;
  }
}

bool TDataSet::Eof() const {
  // Inactive counts as both ends, as does a cursor with no row (-1).
  if (!Active()) return true;
  Sync();
  return FEof || FRecNo < 0;
}

bool TDataSet::Bof() const {
  if (!Active()) return true;
  Sync();
  return FBof || FRecNo < 0;
}

bool TDataSet::IsEmpty() const { return RecordCount() == 0; }

int TDataSet::RecordCount() const {
  if (!Active()) return 0;
  Sync();
  return View().Size();
}

int TDataSet::RecNo() const {
  // RecNo is 1-based: the first row gives 1, while no row (-1 + 1) and an inactive dataset both
  // give 0.
  if (!Active()) return 0;
  Sync();
  return FRecNo + 1;
}

TField* TDataSet::FindField(const QString& FieldName) {
  if (!FStore) return nullptr;
  // The store's column index doubles as the FFields index, since Activate makes the fields in
  // column order.
  const int index = FStore->IndexOf(FieldName);
  return index < 0 ? nullptr : FFields[static_cast<std::size_t>(index)].get();
}

TField& TDataSet::FieldByName(const QString& FieldName) {
  if (TField* field = FindField(FieldName)) return *field;
  throw Exception(Format(u"Field '%s' not found"_s, {FieldName}));
}

TField& TDataSet::Fields(int Index) {
  if (Index < 0 || Index >= FieldCount())
    throw Exception(Format(u"Field index %s out of range"_s, {QString::number(Index)}));
  return *FFields[static_cast<std::size_t>(Index)];
}

// The text is parsed before anything changes, so a parse error keeps the old filter. While active
// and filtered, the new view is built first too; then text, expression and view change together
// and the cursor returns to the first row. Otherwise the view is left to be built later. A blank
// text clears the expression, and View then falls back to the plain view.
void TDataSet::SetFilter(const QString& Value) {
  if (Value == FFilter) return;
  std::shared_ptr<const TFilterExpression> expression;
  if (!Value.trimmed().isEmpty()) expression = TFilterExpression::Parse(Value);
  if (Active() && FFiltered) {
    CheckBrowseMode();
    Sync();
    std::shared_ptr<const TRowView> view;
    if (expression) view = std::make_shared<const TRowView>(expression->Apply(*FStore, PlainView()));
    FFilter = Value;
    FFilterExpression = std::move(expression);
    FFilteredView = std::move(view);
    Reposition();
    Notify(TEvent::DataSetChanged);
    return;
  }
  FFilter = Value;
  FFilterExpression = std::move(expression);
  FFilteredView.reset();
}

void TDataSet::SetFiltered(bool Value) {
  if (Value == FFiltered) return;
  if (!Active()) {
    FFiltered = Value;
    return;
  }
  CheckBrowseMode();
  Sync();
  FFiltered = Value;
  // Turning filtering on builds the view at once; if that throws, the flag is put back and the
  // dataset works as before.
  try {
    (void)View();
  } catch (...) {
    FFiltered = !Value;
    throw;
  }
  Reposition();
  Notify(TEvent::DataSetChanged);
}

void TDataSet::SetSort(const QString& Value) {
  if (Value == FSort) return;
  if (!Active()) {
    FSort = Value;
    return;
  }
  CheckBrowseMode();
  Sync();
  // The new sorted view is built before FSort changes, so an unknown field throws with the old
  // sort intact; the filtered view is rebuilt lazily from the new one.
  auto plain = std::make_shared<const TRowView>(SortedRows(*FStore, Value));
  FSort = Value;
  FPlainView = std::move(plain);
  FFilteredView.reset();
  Reposition();
  Notify(TEvent::DataSetChanged);
}

// Returns the first view index whose field equals Value, or -1. A null key scans the view row by
// row. Otherwise the field's index gives the equal positions. IsAllRows lets its first position be
// returned directly as the index; else the smallest view index among the positions wins. Positions
// 9 and 3 sitting at view indexes 4 and 1 give 1.
int TDataSet::FindInView(const QString& FieldName, const QVariant& Value) const {
  const int field = FStore->IndexOf(FieldName);
  if (field < 0) throw Exception(Format(u"Field '%s' not found"_s, {FieldName}));
  const TRowView& view = View();
  const TValueKey key = TValueKey::ForField(Value, FStore->Field(field).DataType);
  if (key.IsNull()) {
    for (int i = 0; i < view.Size(); ++i)
      if (FStore->IsNull(view.Position(i), field)) return i;
    return -1;
  }
  const TFieldIndex& index = FStore->Index(field);
  if (view.IsAllRows()) return index.FirstPosition(key);
  int best = -1;
  for (int position : index.EqualPositions(key)) {
    const int place = view.IndexOfPosition(position);
    if (place >= 0 && (best < 0 || place < best)) best = place;
  }
  return best;
}

bool TDataSet::Locate(const QString& FieldName, const QVariant& Value) {
  CheckActive();
  CheckBrowseMode();
  Sync();
  const int index = FindInView(FieldName, Value);
  // A failed search leaves the cursor where it was.
  if (index < 0) return false;
  MoveTo(index, false, false);
  return true;
}

// Reads a field of the first match without moving the cursor or posting an edit, and gives an
// invalid QVariant when nothing matches. The result field is checked first, so a bad name throws
// even when no row would match.
QVariant TDataSet::Lookup(const QString& KeyField, const QVariant& KeyValue, const QString& ResultField) {
  CheckActive();
  Sync();
  const int result = FStore->IndexOf(ResultField);
  if (result < 0) throw Exception(Format(u"Field '%s' not found"_s, {ResultField}));
  const int index = FindInView(KeyField, KeyValue);
  if (index < 0) return {};
  return FStore->Value(View().Position(index), result);
}

bool TDataSet::ExistsUnfiltered(const QString& FieldName, const QVariant& Value) {
  CheckActive();
  Sync();
  const int field = FStore->IndexOf(FieldName);
  if (field < 0) throw Exception(Format(u"Field '%s' not found"_s, {FieldName}));
  const TValueKey key = TValueKey::ForField(Value, FStore->Field(field).DataType);
  // Without the filter every row is in view, whatever the sort: the field's index alone answers.
  return !key.IsNull() && FStore->Index(field).FirstPosition(key) >= 0;
}

// A bookmark pairs the store's serial with the row's id, so it survives re-sorting and refiltering
// but is refused by a store with another serial.
TBookmark TDataSet::GetBookmark() const {
  if (!Active()) return {};
  Sync();
  if (!HasCurrentRow()) return {};
  return TBookmark(FStore->Serial(), FCurrentRowId);
}

bool TDataSet::BookmarkValid(const TBookmark& Bookmark) const {
  if (!Active() || Bookmark.IsNone() || Bookmark.FStoreSerial != FStore->Serial()) return false;
  Sync();
  const int position = FStore->PositionOf(Bookmark.FRowId);
  // The row must still exist and be in the current view.
  return position >= 0 && View().IndexOfPosition(position) >= 0;
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark) {
  CheckActive();
  if (Bookmark.IsNone()) return;  // what an empty cursor handed out
  CheckBrowseMode();
  if (!BookmarkValid(Bookmark)) throw Exception(u"Record not found"_s);
  MoveTo(View().IndexOfPosition(FStore->PositionOf(Bookmark.FRowId)), false, false);
}

std::vector<QVariant> TDataSet::CurrentValues() const { return FStore->RowValues(View().Position(FRecNo)); }

// Without a current row, a valid index still gives the field's typed null; only an inactive
// dataset or a bad index gives an invalid QVariant.
QVariant TDataSet::GetFieldValue(int Index) const {
  if (const QVariant* value = FieldValueRef(Index)) return *value;
  if (!Active() || Index < 0 || Index >= FStore->FieldCount()) return {};
  return NullOf(FStore->Field(Index).DataType);
}

const QVariant* TDataSet::FieldValueRef(int Index) const {
  if (!Active() || Index < 0 || Index >= FStore->FieldCount()) return nullptr;
  // In edit or insert mode the buffer is read, so pending changes show before Post.
  if (FState == dsEdit || FState == dsInsert) return &FEditBuffer[static_cast<std::size_t>(Index)];
  Sync();
  if (!HasCurrentRow()) return nullptr;
  // The rows hold no QVariants; the current row's values are made once per row and field, so that
  // a reader may keep the reference until the cursor moves.
  const int position = View().Position(FRecNo);
  // The cache is refilled only when the store, its version or the row changes. The generation
  // counter marks every slot stale in one step, and each slot is filled on its first read.
  if (FRowCacheStore != FStore->Serial() || FRowCacheVersion != FStore->Version() || FRowCachePosition != position) {
    FRowCacheStore = FStore->Serial();
    FRowCacheVersion = FStore->Version();
    FRowCachePosition = position;
    ++FRowCacheGeneration;  // every slot is stale now, without touching them
    const auto fields = static_cast<std::size_t>(FStore->FieldCount());
    // The slots are resized only when the column count differs.
    if (FRowCache.size() != fields) {
      FRowCache.assign(fields, QVariant());
      FRowCacheGenerations.assign(fields, 0);
    }
  }
  const auto slot = static_cast<std::size_t>(Index);
  if (FRowCacheGenerations[slot] != FRowCacheGeneration) {
    FRowCache[slot] = FStore->Value(position, Index);
    FRowCacheGenerations[slot] = FRowCacheGeneration;
  }
  return &FRowCache[slot];
}

void TDataSet::SetFieldValue(int Index, const QVariant& Value) {
  if (FState != dsEdit && FState != dsInsert) throw Exception(u"Dataset not in edit or insert mode"_s);
  // The value is converted before it is buffered, so reading it back gives the stored form: "12"
  // written to an integer field reads 12.
  FEditBuffer[static_cast<std::size_t>(Index)] = ConvertForField(Value, FStore->Field(Index).DataType);
  Notify(TEvent::RecordChanged, 0, FFields[static_cast<std::size_t>(Index)].get());
}

void TDataSet::Edit() {
  CheckActive();
  CheckCanModify();
  // A second Edit while editing keeps the changes made so far.
  if (FState == dsEdit || FState == dsInsert) return;
  Sync();
  if (!HasCurrentRow()) throw Exception(u"Cannot edit an empty dataset"_s);
  FEditBuffer = CurrentValues();
  FState = dsEdit;
  Notify(TEvent::RecordChanged);
}

// Posts any pending edit and fills the buffer with typed nulls. It also remembers the current
// row's id (0 for none) as the row to insert before.
void TDataSet::Insert() {
  CheckActive();
  CheckCanModify();
  CheckBrowseMode();
  Sync();
  FEditBuffer.clear();
  for (int i = 0; i < FStore->FieldCount(); ++i) FEditBuffer.push_back(NullOf(FStore->Field(i).DataType));
  FInsertAtEnd = false;
  FInsertBeforeId = HasCurrentRow() ? FCurrentRowId : 0;
  FState = dsInsert;
  Notify(TEvent::DataSetChanged);
}

void TDataSet::Append() {
  // Append does Insert's work, then marks the end; the DataSetChanged from Insert goes out before
  // that mark is set.
  Insert();
  FInsertAtEnd = true;
  FInsertBeforeId = 0;
}

void TDataSet::Post() {
  CheckActive();
  if (FState != dsEdit && FState != dsInsert) throw Exception(u"Dataset not in edit or insert mode"_s);
  // An edit writes to the row found again by its id and is refused if that row is gone. An insert
  // goes before the remembered row, or at the end when appending or when that row is gone.
  if (FState == dsEdit) {
    const int position = FStore->PositionOf(FCurrentRowId);
    if (position < 0) throw Exception(u"Record not found"_s);
    FStore->UpdateRow(position, FEditBuffer);
  } else {
    int position = FInsertAtEnd ? FStore->RowCount() : FStore->PositionOf(FInsertBeforeId);
    if (position < 0) position = FStore->RowCount();
    FCurrentRowId = FStore->InsertRow(position, FEditBuffer);
  }
  FEditBuffer.clear();
  FState = dsBrowse;
  // Sync sees the new version and looks up FCurrentRowId (the new row after an insert). If the
  // filter excludes that row, the cursor is clamped into the view.
  Sync();
  FEof = FBof = false;
  if (!HasCurrentRow()) FEof = FBof = true;
  Notify(TEvent::DataSetChanged);
}

void TDataSet::Cancel() {
  // An insert never reached the store, so discarding the buffer undoes it.
  if (FState != dsEdit && FState != dsInsert) return;
  FEditBuffer.clear();
  FState = dsBrowse;
  Notify(TEvent::DataSetChanged);
}

void TDataSet::CheckBrowseMode() {
  // Moves and view changes call this first, so pending edits are posted rather than lost.
  if (FState == dsEdit || FState == dsInsert) Post();
}

void TDataSet::Delete() {
  CheckActive();
  CheckCanModify();
  // In insert mode Delete only cancels; a pending edit is dropped, not posted.
  if (FState == dsInsert) {
    Cancel();
    return;
  }
  if (FState == dsEdit) {
    FEditBuffer.clear();
    FState = dsBrowse;
  }
  Sync();
  if (!HasCurrentRow()) throw Exception(u"Cannot delete from an empty dataset"_s);
  const TRowView& view = View();
  // The row to land on is chosen before deleting: the next one, or the previous when the last is
  // deleted. Deleting index 4 of 5 rows lands on index 3, and deleting the only row leaves no row
  // with Eof and Bof set.
  quint64 next = 0;
  if (FRecNo + 1 < view.Size())
    next = FStore->RowId(view.Position(FRecNo + 1));
  else if (FRecNo > 0)
    next = FStore->RowId(view.Position(FRecNo - 1));
  FStore->DeleteRow(FStore->PositionOf(FCurrentRowId));
  FCurrentRowId = next;
  Sync();
  FBof = FEof = !HasCurrentRow();
  Notify(TEvent::DataSetChanged);
}

void TDataSet::DisableControls() { ++FDisableCount; }

// Calls nest, and extra calls at zero are ignored. Only the last one sends what was held: one
// ActiveChanged if activity changed, else one DataSetChanged if something was held and the dataset
// is still active.
void TDataSet::EnableControls() {
  if (FDisableCount == 0) return;
  if (--FDisableCount > 0) return;
  const bool activeChanged = FActiveChangedWhileDisabled;
  const bool held = FHeldChange;
  FActiveChangedWhileDisabled = false;
  FHeldChange = false;
  if (activeChanged)
    Notify(TEvent::ActiveChanged);
  else if (held && Active())
    Notify(TEvent::DataSetChanged);
}

void TDataSet::Notify(TEvent Event, int Distance, TField* Field) {
  // While controls are disabled, events are only noted; their scroll distance and field are not
  // kept.
  if (FDisableCount > 0) {
    if (Event == TEvent::ActiveChanged)
      FActiveChangedWhileDisabled = true;
    else
      FHeldChange = true;
    return;
  }
  for (TDataSource* source : std::vector<TDataSource*>(FDataSources)) {
    // A source detached by an earlier handler in this loop is skipped.
    if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end()) continue;
    switch (Event) {
    case TEvent::ActiveChanged:
      source->UpdateLinksActive();
      break;
    case TEvent::DataSetChanged:
      source->NotifyDataSetChanged();
      break;
    case TEvent::DataSetScrolled:
      source->NotifyScrolled(Distance);
      break;
    case TEvent::RecordChanged:
      source->NotifyRecordChanged(Field);
      break;
    }
  }
}
