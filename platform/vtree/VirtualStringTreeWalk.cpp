// Initialisation, lazy children, expansion, walks and the headless row geometry.
#include "platform/vtree/UpdateBracket.h"
#include "platform/vtree/VirtualStringTree.h"

namespace {
// Set while the init-children hook of a node runs, so that a walk inside the hook does not load again.
constexpr TVirtualNodeStates vsLoadingChildren = 1u << 16;
}  // namespace

void TVirtualStringTree::InitNode(PVirtualNode Node) {
  if (!Node || Node == FRoot || (Node->States & vsInitialized)) return;
  // Marked before the hook runs, so a hook that reaches this node again, for example through a
  // walk, does not initialise it twice.
  Node->States |= vsInitialized;
  TVirtualNodeInitStates initial = 0;
  // Top-level nodes get none as their parent, not the hidden root.
  DoInitNode(Node->Parent == FRoot ? nullptr : Node->Parent, Node, initial);
  if (initial & ivsHasChildren) Node->States |= vsHasChildren;
  // These initial states go through the tree's own setters, so selecting and expanding raise their
  // usual events; expanding also loads the children.
  if (initial & ivsSelected) SetSelected(Node, true);
  if (initial & ivsExpanded) SetExpanded(Node, true);
}

void TVirtualStringTree::InitChildren(PVirtualNode Node) {
  if (!Node || Node == FRoot) return;
  InitNode(Node);
  // No load for unmarked nodes, for nodes that already have children, or while this node's own
  // init-children hook is still running.
  if (!(Node->States & vsHasChildren) || Node->ChildCount > 0 || (Node->States & vsLoadingChildren)) return;
  std::uint32_t count = 0;
  Node->States |= vsLoadingChildren;
  try {
    DoInitChildren(Node, count);
  } catch (...) {
    // The loading flag is dropped before the error goes on, so a later call can try the load
    // again.
    Node->States &= ~vsLoadingChildren;
    throw;
  }
  Node->States &= ~vsLoadingChildren;
  // A count of 0 clears the has-children mark through SetChildCount, so the node is not loaded
  // again.
  SetChildCount(Node, count);
}

bool TVirtualStringTree::HasChildren(PVirtualNode Node) const {
  // The root answers from its child count; any other node answers from its mark, so a marked node
  // whose children are not loaded yet answers true.
  return Node && (Node == FRoot ? Node->ChildCount > 0 : (Node->States & vsHasChildren) != 0);
}

void TVirtualStringTree::SetHasChildren(PVirtualNode Node, bool Value) {
  if (!Node || Node == FRoot) return;
  if (Value) {
    if (Node->States & vsHasChildren) return;
    Node->States |= vsHasChildren;
  } else {
    DeleteChildren(Node);
    // Announce only when a mark was actually cleared.
    if (!(Node->States & (vsHasChildren | vsExpanded))) return;
    Node->States &= ~(vsHasChildren | vsExpanded);
  }
  Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(Node); });
}

// Each node added or removed goes through AddChild or DeleteNode with their own announcements and
// hooks. Shrinking from 5 to 3 deletes the children at indexes 4 and then 3.
void TVirtualStringTree::SetChildCount(PVirtualNode Node, std::uint32_t Count) {
  if (!Node) Node = FRoot;
  while (Node->ChildCount < Count) AddChild(Node);
  while (Node->ChildCount > Count) DeleteNode(Node->LastChild);
  if (Count == 0 && Node != FRoot) SetHasChildren(Node, false);
}

bool TVirtualStringTree::Expanded(PVirtualNode Node) const {
  return Node && Node != FRoot && (Node->States & vsExpanded);
}

void TVirtualStringTree::SetExpanded(PVirtualNode Node, bool Value) {
  if (!Node || Node == FRoot) return;
  if (Value) {
    if (Node->States & vsExpanded) return;
    InitNode(Node);
    InitChildren(Node);
    // Checked again after loading: a load that found no children already cleared the mark, and the
    // init hook's ivsExpanded may already have expanded the node, which must not be announced
    // twice.
    if (Node->ChildCount == 0 || (Node->States & vsExpanded)) return;
    Node->States |= vsExpanded;
    Announce([&](TVirtualTreeObserver& o) { o.Expanded(Node); });
    DoExpanded(Node);
  } else {
    if (!(Node->States & vsExpanded)) return;
    Node->States &= ~vsExpanded;
    Announce([&](TVirtualTreeObserver& o) { o.Collapsed(Node); });
    DoCollapsed(Node);
  }
}

void TVirtualStringTree::ToggleNode(PVirtualNode Node) { SetExpanded(Node, !Expanded(Node)); }

// The update bracket of a full expansion or collapse and, when it covers the whole tree, the bulk
// announcements around it; both end on every path out.
class TVirtualStringTree::TBulkChange {
public:
  TBulkChange(TVirtualStringTree& Tree, bool WholeTree) : FUpdate(Tree), FTree(Tree), FWholeTree(WholeTree) {
    if (FWholeTree && FTree.FBulkCount++ == 0) FTree.Announce([](TVirtualTreeObserver& o) { o.BulkBegun(); });
  }
  ~TBulkChange() {
    if (FWholeTree && --FTree.FBulkCount == 0) FTree.Announce([](TVirtualTreeObserver& o) { o.BulkEnded(); });
  }
  TBulkChange(const TBulkChange&) = delete;
  TBulkChange& operator=(const TBulkChange&) = delete;

private:
  // Declared first, so it is built first and destroyed last: UpdateBegun comes before BulkBegun,
  // and BulkEnded before UpdateEnded.
  TUpdateBracket FUpdate;  // opened first, closed after the bulk's end is announced
  TVirtualStringTree& FTree;
  bool FWholeTree;
};

void TVirtualStringTree::FullExpand(PVirtualNode Node) {
  if (Node == FRoot) Node = nullptr;
  // Taken before the walk; loading inside Node's subtree does not change which node follows it.
  const PVirtualNode stop = Node ? SubtreeEnd(Node) : nullptr;
  TBulkChange bulk(*this, Node == nullptr);
  DoBeforeFullExpand(Node);
  try {
    // GetNext loads each node's children before it steps down, so children loaded in this walk are
    // expanded in turn, down to the leaves.
    for (PVirtualNode n = Node ? Node : GetFirst(); n && n != stop; n = GetNext(n))
      if ((n->States & vsHasChildren) || n->ChildCount > 0) SetExpanded(n, true);
  } catch (...) {
    try {
      // The hook runs on the error path too; its own error is swallowed so the walk's error still
      // propagates.
      DoAfterFullExpand();
    } catch (...) {
      // The walk's error is the one to report.
    }
    throw;
  }
  DoAfterFullExpand();
}

void TVirtualStringTree::FullCollapse(PVirtualNode Node) {
  if (Node == FRoot) Node = nullptr;
  const PVirtualNode stop = Node ? SubtreeEnd(Node) : nullptr;
  TBulkChange bulk(*this, Node == nullptr);
  // SetExpanded(false) returns at once for nodes that are not expanded, so visiting every existing
  // node is enough.
  for (PVirtualNode n = Node ? Node : GetFirstNoInit(); n && n != stop; n = GetNextNoInit(n)) SetExpanded(n, false);
}

PVirtualNode TVirtualStringTree::GetFirst() {
  PVirtualNode n = FRoot->FirstChild;
  // On an empty tree this passes none, which InitNode ignores.
  InitNode(n);
  return n;
}

PVirtualNode TVirtualStringTree::GetNext(PVirtualNode Node) {
  if (!Node || Node == FRoot) return nullptr;
  // Loads Node's children whether or not it is expanded, so this walk goes into collapsed branches
  // as well.
  InitChildren(Node);
  PVirtualNode n = NextExisting(Node);
  InitNode(n);
  return n;
}

PVirtualNode TVirtualStringTree::NextExisting(PVirtualNode Node) const {
  if (Node->FirstChild) return Node->FirstChild;
  return SubtreeEnd(Node);
}

// Climbs to the first ancestor, Node included, that has a next sibling. For the last node of the
// last top-level branch it gives none.
PVirtualNode TVirtualStringTree::SubtreeEnd(PVirtualNode Node) const {
  for (PVirtualNode n = Node; n && n != FRoot; n = n->Parent)
    if (n->NextSibling) return n->NextSibling;
  return nullptr;
}

PVirtualNode TVirtualStringTree::GetFirstNoInit() const { return FRoot->FirstChild; }

PVirtualNode TVirtualStringTree::GetNextNoInit(PVirtualNode Node) const {
  if (!Node || Node == FRoot) return nullptr;
  return NextExisting(Node);
}

PVirtualNode TVirtualStringTree::GetFirstChecked(TCheckState State) {
  PVirtualNode n = FRoot->FirstChild;
  while (n && n->CheckState != State) n = NextExisting(n);
  InitNode(n);
  return n;
}

PVirtualNode TVirtualStringTree::GetNextChecked(PVirtualNode Node, TCheckState State) {
  if (!Node || Node == FRoot) return nullptr;
  PVirtualNode n = NextExisting(Node);
  while (n && n->CheckState != State) n = NextExisting(n);
  InitNode(n);
  return n;
}

PVirtualNode TVirtualStringTree::GetNextSibling(PVirtualNode Node) const {
  return Node && Node != FRoot ? Node->NextSibling : nullptr;
}

PVirtualNode TVirtualStringTree::GetPreviousSibling(PVirtualNode Node) const {
  return Node && Node != FRoot ? Node->PrevSibling : nullptr;
}

PVirtualNode TVirtualStringTree::GetFirstChild(PVirtualNode Node) const { return (Node ? Node : FRoot)->FirstChild; }

PVirtualNode TVirtualStringTree::GetLastChild(PVirtualNode Node) const { return (Node ? Node : FRoot)->LastChild; }

PVirtualNode TVirtualStringTree::GetChildAt(PVirtualNode Parent, std::uint32_t Index) const {
  if (!Parent) Parent = FRoot;
  if (Index >= Parent->ChildCount) return nullptr;
  PVirtualNode n = Parent->FirstChild;
  std::uint32_t distance = Index;
  // Three starting points compete by distance: from the first child Index, from the last
  // Count-1-Index, from the cache |at-Index|. With 10 children and Index 7, the last child (2
  // steps) beats the first (7); a cached node at index 6 (1 step) beats both. On a tie the earlier
  // choice stays.
  if (Parent->ChildCount - 1 - Index < distance) {
    n = Parent->LastChild;
    distance = Parent->ChildCount - 1 - Index;
  }
  // The cache is used only for the same parent.
  if (FLastChildAt && FLastChildAt->Parent == Parent) {
    const std::uint32_t at = FLastChildAt->Index;
    if ((at > Index ? at - Index : Index - at) < distance) n = FLastChildAt;
  }
  while (n->Index < Index) n = n->NextSibling;
  while (n->Index > Index) n = n->PrevSibling;
  FLastChildAt = n;
  return n;
}

int TVirtualStringTree::GetNodeLevel(PVirtualNode Node) const {
  // Starts at -1 so a top-level node ends at 0; the root and none also give -1.
  int level = -1;
  for (PVirtualNode n = Node; n && n != FRoot; n = n->Parent) ++level;
  return level;
}

bool TVirtualStringTree::IsVisible(PVirtualNode Node) const {
  if (!Node || Node == FRoot) return false;
  // Only ancestors are checked; the node's own expansion does not matter, so every top-level node
  // is visible.
  for (PVirtualNode p = Node->Parent; p != FRoot; p = p->Parent)
    if (!(p->States & vsExpanded)) return false;
  return true;
}

namespace {
// The pre-order step of NextExisting, except that it goes down only into expanded nodes; it loads
// nothing.
PVirtualNode NextVisible(PVirtualNode Node, PVirtualNode Root) {
  if ((Node->States & vsExpanded) && Node->FirstChild) return Node->FirstChild;
  for (PVirtualNode n = Node; n && n != Root; n = n->Parent)
    if (n->NextSibling) return n->NextSibling;
  return nullptr;
}
}  // namespace

PVirtualNode TVirtualStringTree::GetNodeAt(int X, int Y) const {
  // An installed resolver answers every point, negative ones included.
  if (NodeAtResolver) return NodeAtResolver(X, Y);
  if (X < 0 || Y < 0) return nullptr;
  // One row per visible node: with a height of 18, Y = 40 gives row 2, the third visible node. X
  // matters only for being negative.
  int row = Y / FDefaultNodeHeight;
  for (PVirtualNode n = FRoot->FirstChild; n; n = NextVisible(n, FRoot))
    if (row-- == 0) return n;
  return nullptr;
}

QPoint TVirtualStringTree::GetNodePoint(PVirtualNode Node) const {
  if (!IsVisible(Node)) return {-1, -1};
  int row = 0;
  for (PVirtualNode n = FRoot->FirstChild; n && n != Node; n = NextVisible(n, FRoot)) ++row;
  // Middle of the row: row 2 at a height of 18 gives (1, 45), and GetNodeAt(1, 45) leads back to
  // the same row.
  return {1, row * FDefaultNodeHeight + FDefaultNodeHeight / 2};
}
