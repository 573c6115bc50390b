#pragma once
// The full-expansion speed-up of a data-bound tree (TLxDBTreeView). A FullExpand loads each branch
// through the clone's filter, one filter pass per node. Once the loads show that the expansion is
// large (at once when it covers the whole tree; for one branch, when its filtered loads have brought
// a sixteenth of the rows), the clone is read once into a table grouped by parent key (TLxChildTable)
// and the remaining branches of that expansion load from it: the same nodes in the same order, with
// the same messages. Only where the filter is the plain "parent=key" and the keys are 32-bit
// integers; otherwise the filtered loads stay in charge. At the end the clone is left as the
// filtered loads would have left it: the last branch's filter text, filtering off, on the first row.
//
//   DoBeforeFullExpand:  FFullExpansion.Begin(Node == nullptr);
//   DoInitChildren:      if (!FFullExpansion.LoadFromTable(Node, key, count)) {
//                          ...filtered load...;  FFullExpansion.FilteredLoaded(key, count);  }
//   DoAfterFullExpand:   FFullExpansion.End();
#include "platform/vtree/VirtualNode.h"
#include "tree/LxChildTable.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

class TLxDBTreeView;

class TLxFullExpansion {
public:
  explicit TLxFullExpansion(TLxDBTreeView& Tree) : FTree(Tree) {}
  TLxFullExpansion(const TLxFullExpansion&) = delete;
  TLxFullExpansion& operator=(const TLxFullExpansion&) = delete;

  // The tree's FullExpand hooks. They nest; the outermost pair counts. WholeTree: the expansion
  // starts at the hidden root. The outermost End drops the table and settles the clone.
  void Begin(bool WholeTree);
  void End();
  // Loads Node's children (Key: Node's key) from the table when one answers for them, and says so;
  // false, when the filtered load is to run.
  bool LoadFromTable(PVirtualNode Node, const QString& Key, std::uint32_t& ChildCount);
  // After the filtered load of Key's branch, which brought Loaded rows: within an expansion, reads
  // the table when the expansion has shown itself large enough.
  void FilteredLoaded(const QString& Key, std::uint32_t Loaded);
  // A change of the master's rows: the table no longer tells what the filter would find. The
  // master's notices are what call it: a row posted through another cursor over the same rows
  // while an expansion runs is not seen by the branches it loads from the table.
  void Forget() { FTable.reset(); }
  // The clone goes: neither the table nor the filter text owed to it apply to the next one.
  void Reset() {
    FTable.reset();
    FFilterOwed.reset();
  }

private:
  void ConsiderTable(const QString& Key);
  std::uint32_t LoadTableRows(const TLxChildTable& Table, PVirtualNode Parent, std::int64_t Key);
  void SettleChildFilter();

  TLxDBTreeView& FTree;
  int FDepth = 0;  // nesting of FullExpand
  bool FWholeTree = false;
  std::uint32_t FLoaded = 0;  // rows the filtered loads of this expansion brought
  bool FRefused = false;      // the table was tried (or cannot be) in this expansion
  std::shared_ptr<const TLxChildTable> FTable;
  std::optional<QString> FFilterOwed;  // the key whose filter text the clone should show
};
