// Structure of the model and the translation of the tree's announcements.
#include "platform/vtree/model/VirtualTreeModel.h"

#include "platform/base/ReentryGuard.h"

TVirtualTreeModel::TVirtualTreeModel(TVirtualStringTree& Tree, QObject* Parent)
    : QAbstractItemModel(Parent), FTree(Tree) {
  // Registers as an observer during construction, so every announcement after it reaches the
  // model; the destructor removes it again, so the tree must outlive the model.
  FTree.AddObserver(this);
}

TVirtualTreeModel::~TVirtualTreeModel() { FTree.RemoveObserver(this); }

bool TVirtualTreeModel::Guarded(const std::function<void()>& Call) {
  // Without a handler, an exception propagates to the caller unchanged. With one, any exception is
  // caught and handed over, and false tells the caller the call failed.
  if (!OnException) {
    Call();
    return true;
  }
  try {
    Call();
    return true;
  } catch (...) {
    OnException(std::current_exception());
    return false;
  }
}

PVirtualNode TVirtualTreeModel::NodeOf(const QModelIndex& Index) const {
  if (!Index.isValid() || Index.model() != this) return nullptr;
  return static_cast<PVirtualNode>(Index.internalPointer());
}

QModelIndex TVirtualTreeModel::IndexOf(PVirtualNode Node) const {
  // The hidden root and a node flagged vsDeleting both map to the invalid index, so Qt is never
  // handed an index to a node that is going away.
  if (!Node || Node == FTree.RootNode() || (Node->States & vsDeleting)) return {};
  return createIndex(static_cast<int>(Node->Index), 0, Node);
}

QModelIndex TVirtualTreeModel::index(int Row, int Column, const QModelIndex& Parent) const {
  // Only column 0 exists. A negative row, another column, or a parent in another column yields the
  // invalid index.
  if (Row < 0 || Column != 0 || (Parent.isValid() && Parent.column() != 0)) return {};
  PVirtualNode parent = Parent.isValid() ? NodeOf(Parent) : FTree.RootNode();
  // Rows are checked against ChildCount, the nodes that already exist, so building an index never
  // loads children. For example, with ChildCount 3, Row 3 gives the invalid index.
  if (!parent || static_cast<std::uint32_t>(Row) >= parent->ChildCount) return {};
  PVirtualNode node = FTree.GetChildAt(parent, static_cast<std::uint32_t>(Row));
  return node ? createIndex(Row, 0, node) : QModelIndex();
}

QModelIndex TVirtualTreeModel::parent(const QModelIndex& Child) const {
  PVirtualNode node = NodeOf(Child);
  if (!node) return {};
  return IndexOf(node->Parent);
}

int TVirtualTreeModel::rowCount(const QModelIndex& Parent) const {
  if (Parent.isValid() && Parent.column() != 0) return 0;
  PVirtualNode node = Parent.isValid() ? NodeOf(Parent) : FTree.RootNode();
  return node ? static_cast<int>(node->ChildCount) : 0;
}

int TVirtualTreeModel::columnCount(const QModelIndex& /*Parent*/) const { return 1; }

bool TVirtualTreeModel::hasChildren(const QModelIndex& Parent) const {
  // The invalid index stands for the hidden root.
  if (!Parent.isValid()) return FTree.RootNode()->ChildCount > 0;
  PVirtualNode node = NodeOf(Parent);
  if (!node || Parent.column() != 0) return false;
  // A node marked vsHasChildren but not yet loaded still reports children, so the view draws an
  // expand button and later calls fetchMore.
  return node->ChildCount > 0 || (node->States & vsHasChildren);
}

bool TVirtualTreeModel::canFetchMore(const QModelIndex& Parent) const {
  PVirtualNode node = NodeOf(Parent);
  // A node whose load failed in the current user action offers nothing to fetch, so Qt's repeated
  // asks during one expansion do not retry it.
  return node && Parent.column() == 0 && node->ChildCount == 0 && (node->States & vsHasChildren) && !LoadFailed(node);
}

void TVirtualTreeModel::fetchMore(const QModelIndex& Parent) {
  PVirtualNode node = NodeOf(Parent);
  if (!node || LoadFailed(node)) return;
  // A throw caught by OnException marks the node, so fetchMore and canFetchMore skip it until
  // ForgetFailedLoad, a removal or a reset clears the mark.
  if (!Guarded([&] { FTree.InitChildren(node); })) NoteFailedLoad(node);
}

void TVirtualTreeModel::SetImages(TImageList* Value) {
  if (Value == FImages) return;
  FImages = Value;
  // Any row's icon may differ now, so every existing row is reported changed.
  Invalidated();
}

// --- the tree's announcements ---

void TVirtualTreeModel::BeforeInsertChildren(PVirtualNode Parent, int First, int Last) {
  // Inside a bulk change the model already sits between beginResetModel and endResetModel, so
  // single announcements are dropped and Qt reads the whole tree at the end.
  if (FInBulk) return;
  // Counts as an announcement while Qt reacts to the call below, so InAnnouncement is true
  // throughout.
  TReentryGuard announcing(FAnnouncing);
  beginInsertRows(IndexOf(Parent), First, Last);
}

void TVirtualTreeModel::AfterInsertChildren(PVirtualNode /*Parent*/, int /*First*/, int /*Last*/) {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  endInsertRows();
  // Emitted only after endInsertRows, so the view re-reads focus and selection once Qt's rows
  // match the tree.
  emit StructureSettled();
}

void TVirtualTreeModel::BeforeRemoveChildren(PVirtualNode Parent, int First, int Last) {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  // Cleared before nodes are freed: the marker is compared by address only, and a freed node's
  // address could name a later node.
  FFailedLoad = nullptr;
  beginRemoveRows(IndexOf(Parent), First, Last);
}

void TVirtualTreeModel::AfterRemoveChildren(PVirtualNode /*Parent*/, int /*First*/, int /*Last*/) {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  endRemoveRows();
  emit StructureSettled();
}

void TVirtualTreeModel::BeforeReset() {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  // Every node is about to go, so the failed-load marker goes too.
  FFailedLoad = nullptr;
  beginResetModel();
}

void TVirtualTreeModel::AfterReset() {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  endResetModel();
  emit StructureSettled();
}

void TVirtualTreeModel::NodeChanged(PVirtualNode Node) {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  const QModelIndex index = IndexOf(Node);
  // No signal is emitted for the root or a node being deleted.
  if (!index.isValid()) return;
  emit dataChanged(index, index);
  emit NodeStateChanged(index);
}

void TVirtualTreeModel::Invalidated() {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  // One range per parent, as dataChanged wants, over every node that exists.
  auto announce = [this](PVirtualNode Parent) {
    if (Parent->ChildCount == 0) return;
    // One parent's children are rows 0 to ChildCount-1; for example, three children give a single
    // range from row 0 to row 2.
    emit dataChanged(IndexOf(Parent->FirstChild), IndexOf(Parent->LastChild));
  };
  announce(FTree.RootNode());
  // Each node is visited as a parent, so every group of siblings gets its own range.
  for (PVirtualNode n = FTree.GetFirstNoInit(); n; n = FTree.GetNextNoInit(n)) announce(n);
}

void TVirtualTreeModel::Expanded(PVirtualNode Node) {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  emit NodeExpanded(IndexOf(Node));
}

void TVirtualTreeModel::Collapsed(PVirtualNode Node) {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  emit NodeCollapsed(IndexOf(Node));
}

void TVirtualTreeModel::FocusChanged(PVirtualNode Node) {
  if (FInBulk) return;
  TReentryGuard announcing(FAnnouncing);
  emit FocusMoved(IndexOf(Node));
}

void TVirtualTreeModel::UpdateBegun() {
  // Not gated by FInBulk: by the contract the bulk span lies inside the update bracket, so these
  // arrive outside it.
  TReentryGuard announcing(FAnnouncing);
  emit PaintSuspended();
}

void TVirtualTreeModel::UpdateEnded() {
  TReentryGuard announcing(FAnnouncing);
  emit PaintResumed();
}

void TVirtualTreeModel::BulkBegun() {
  TReentryGuard announcing(FAnnouncing);
  FFailedLoad = nullptr;
  // The reset begins before FInBulk is set, so every announcement until BulkEnded is skipped.
  beginResetModel();
  FInBulk = true;
}

void TVirtualTreeModel::BulkEnded() {
  TReentryGuard announcing(FAnnouncing);
  // Cleared before endResetModel, so translation has resumed by the time Qt re-reads the tree and
  // StructureSettled fires.
  FInBulk = false;
  endResetModel();
  emit StructureSettled();
}
