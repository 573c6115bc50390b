#include "tree/LxFullExpansion.h"

#include "platform/base/IntegerConversion.h"
#include "tree/LxDBTreeView.h"

#include <utility>

void TLxFullExpansion::Begin(bool WholeTree) {
  if (FDepth++ > 0) return;
  FWholeTree = WholeTree;
  FLoaded = 0;
  FRefused = false;
}

void TLxFullExpansion::End() {
  if (--FDepth > 0) return;
  FTable.reset();
  SettleChildFilter();
}

bool TLxFullExpansion::LoadFromTable(PVirtualNode Node, const QString& Key, std::uint32_t& ChildCount) {
  if (const std::shared_ptr<const TLxChildTable> table = FTable) {
    std::int64_t key = 0;
    if (TLxChildTable::ParseKey(Key, key)) {
      FFilterOwed = Key;
      ChildCount = LoadTableRows(*table, Node, key);
      return true;
    }
  }
  FFilterOwed.reset();  // the filtered load leaves the clone as it should be
  return false;
}

void TLxFullExpansion::FilteredLoaded(const QString& Key, std::uint32_t Loaded) {
  if (FDepth > 0) {
    FLoaded += Loaded;
    ConsiderTable(Key);
  }
}

void TLxFullExpansion::ConsiderTable(const QString& Key) {
  if (FTable || FRefused || !FTree.FCloneKeyField || !FTree.FCloneParentField) return;
  TDataSet& clone = *FTree.FCloneDataSet;
  // The whole tree loads every row that hangs under the top level: the pass pays at once. One
  // branch may hold few of the rows: the pass waits until the loads have brought a share of them.
  const auto rows = static_cast<std::uint32_t>(clone.RecordCount());
  if (!FWholeTree && FLoaded < rows / 16) return;
  // Only where the filter is the plain "parent=key": a master filter or a descendant's own
  // child filter decides more than the table knows.
  FRefused = true;
  if (clone.Filter() != FTree.FDBTreeFields->ParentFieldName() + QStringLiteral("=") + Key) return;
  auto table = std::make_shared<TLxChildTable>();
  FFilterOwed = Key;  // the pass below moves the clone
  if (!table->Build(clone, *FTree.FCloneKeyField, *FTree.FCloneParentField, FTree.FCloneListField,
                    FTree.FCloneHasChildrenField))
    return;
  FTree.FNodes->Reserve(static_cast<int>(rows));
  FTable = std::move(table);
}

std::uint32_t TLxFullExpansion::LoadTableRows(const TLxChildTable& Table, PVirtualNode Parent, std::int64_t Key) {
  std::uint32_t count = 0;
  Table.ForEachChild(Key, [&](const TLxChildTable::TRow& Row) {
    FTree.SetHasChildren(FTree.AddItemNode(Parent, IntToStr(Row.Key), Row.Caption), Row.HasChildren);
    ++count;
  });
  return count;
}

void TLxFullExpansion::SettleChildFilter() {
  if (!FFilterOwed) return;
  const QString key = *std::exchange(FFilterOwed, std::nullopt);
  TDataSet* clone = FTree.FCloneDataSet.get();
  if (!clone || !clone->Active()) return;
  FTree.SetChildFilter(key);
  clone->SetFiltered(false);
  clone->First();
}
