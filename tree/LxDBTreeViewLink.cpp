/*
 * Forwards the master dataset's notifications to the data-bound tree. Dataset and record changes
 * first drop the full-expansion table, because the rows it was read from may have changed.
 * Scrolling and record edits reach the tree only once it has a clone dataset.
 */
#include "tree/LxDBTreeViewLink.h"

#include "platform/data/cursor/DataSet.h"
#include "platform/data/cursor/DataSource.h"
#include "tree/LxDBTreeView.h"

TLxDBTreeViewLink::TLxDBTreeViewLink(TLxDBTreeView* ADBTree) : FDBTree(ADBTree) { SetVisualControl(true); }

bool TLxDBTreeViewLink::IsDataAvail() const {
  TDataSet* dataSet = DataSet();
  if (!DataSource() || !dataSet || !dataSet->Active()) return false;
  const TLxDBTreeFields& f = FDBTree->DBTreeFields();
  // A field counts only when its name is set and the open dataset finds it, so an empty name fails
  // the check.
  auto has = [&](const QString& name) { return !name.isEmpty() && dataSet->FindField(name) != nullptr; };
  return has(f.KeyFieldName()) && has(f.ParentFieldName()) && has(f.ListFieldName());
}

void TLxDBTreeViewLink::ActiveChanged() { FDBTree->DataActiveChanged(); }

void TLxDBTreeViewLink::DataSetChanged() {
  // The table is dropped before the tree's refresh below, which may expand branches.
  FDBTree->FFullExpansion.Forget();
  TDataLink::DataSetChanged();  // reports the row as changed: DataRecordChanged(none)
  FDBTree->DataSetChanged();
}

void TLxDBTreeViewLink::DataSetScrolled(int /*Distance*/) {
  if (FDBTree->FCloneDataSet) FDBTree->SyncToCurrentRecord();
}

void TLxDBTreeViewLink::RecordChanged(TField* Field) {
  FDBTree->FFullExpansion.Forget();
  if (FDBTree->FCloneDataSet) FDBTree->DataRecordChanged(Field);
}
