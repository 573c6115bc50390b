/*
 * Keeps the structure and memory of the tree. Each node is one heap block that holds the record
 * and, at kDataOffset, its zero-filled data area; MakeNode creates it, and it is released only
 * through FreeNodeMemory, which also drops the GetChildAt cache and the watched node. A removal
 * runs in a fixed order: announce Before*, then ForgetSubtreeState marks the subtree vsDeleting
 * and takes it out of focus and selection. Next FreeSubtree runs the free-node hook bottom-up,
 * then the nodes are unlinked and released, After* is announced, and only then do the focus and
 * change hooks run. BeginUpdate and EndUpdate nest and announce only at the outermost level.
 */
#include "platform/vtree/VirtualStringTree.h"

#include "platform/base/Exception.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// The data area starts after the record, aligned like any scalar.
constexpr std::size_t kDataOffset =
    (sizeof(TVirtualNode) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
}  // namespace

TVirtualStringTree::TVirtualStringTree() {
  // The root is made while FNodeDataSize is still 0, so its block has no data area, which is why
  // GetNodeData refuses it; it is also never counted in FTotalCount.
  FRoot = MakeNode();
  FRoot->States = vsInitialized | vsExpanded;
}

TVirtualStringTree::~TVirtualStringTree() {
  // No hooks here: a descendant's part is gone already, so it clears in its own destructor.
  PVirtualNode n = FRoot->FirstChild;
  while (n) {
    PVirtualNode next = n->NextSibling;
    PVirtualNode c = n;
    // Post-order without recursion, so that a deep chain cannot exhaust the stack.
    while (c) {
      while (c->FirstChild) c = c->FirstChild;
      PVirtualNode up = c->Parent;
      PVirtualNode sib = c->NextSibling;
      if (c == n) {
        FreeNodeMemory(c);
        break;
      }
      up->FirstChild = sib;
      FreeNodeMemory(c);
      c = sib ? sib : up;
    }
    n = next;
  }
  FreeNodeMemory(FRoot);
}

PVirtualNode TVirtualStringTree::MakeNode() {
  // The whole block zeroed before the record is made in it: the data area starts zeroed, and no write
  // starts at an offset that MinGW's GCC takes for one past a data-less block (-Warray-bounds).
  const std::size_t size = kDataOffset + FNodeDataSize;
  // The record sits at offset 0 and the data at kDataOffset; for a record of, say, 56 bytes with
  // 16-byte alignment the offset rounds up to 64, and the block is 64 + FNodeDataSize bytes.
  void* memory = ::operator new(size);
  std::memset(memory, 0, size);
  return new (memory) TVirtualNode{};
}

void TVirtualStringTree::FreeNodeMemory(PVirtualNode Node) {
  // Any release clears GetChildAt's cached answer, so it can never point into freed memory.
  FLastChildAt = nullptr;
  // SetText learns that its node was removed inside a hook by seeing this pointer cleared.
  if (Node == FWatchedNode) FWatchedNode = nullptr;
  Node->~TVirtualNode();
  ::operator delete(static_cast<void*>(Node));
}

void TVirtualStringTree::SetNodeDataSize(std::uint32_t Value) {
  if (Value == FNodeDataSize) return;
  // Existing blocks were sized with the old value, so reading a larger data area from them would
  // run past their end.
  if (FTotalCount > 0) throw Exception(QStringLiteral("NodeDataSize can change only while the tree has no nodes"));
  FNodeDataSize = Value;
}

void* TVirtualStringTree::GetNodeData(PVirtualNode Node) const {
  if (!Node || Node == FRoot || FNodeDataSize == 0) return nullptr;
  // Pointer arithmetic only: the area was zeroed by MakeNode and is never touched by the tree
  // afterwards.
  return reinterpret_cast<char*>(Node) + kDataOffset;
}

std::uint32_t TVirtualStringTree::RootNodeCount() const { return FRoot->ChildCount; }

void TVirtualStringTree::SetRootNodeCount(std::uint32_t Value) { SetChildCount(FRoot, Value); }

PVirtualNode TVirtualStringTree::AddChild(PVirtualNode Parent) {
  if (!Parent) Parent = FRoot;
  // For the root this does nothing; for any other parent the init hook runs first, so states it
  // sets are in place before the child arrives.
  InitNode(Parent);
  // The new child's position is the current count, e.g. a parent with 3 children announces the
  // range 3..3.
  const int index = static_cast<int>(Parent->ChildCount);
  Announce([&](TVirtualTreeObserver& o) { o.BeforeInsertChildren(Parent, index, index); });
  PVirtualNode node = MakeNode();
  node->Parent = Parent;
  node->Index = Parent->ChildCount;
  node->PrevSibling = Parent->LastChild;
  if (Parent->LastChild)
    Parent->LastChild->NextSibling = node;
  else
    Parent->FirstChild = node;
  Parent->LastChild = node;
  ++Parent->ChildCount;
  // The root carries no has-children mark; HasChildren reads its ChildCount instead.
  if (Parent != FRoot) Parent->States |= vsHasChildren;
  ++FTotalCount;
  Announce([&](TVirtualTreeObserver& o) { o.AfterInsertChildren(Parent, index, index); });
  return node;
}

void TVirtualStringTree::ForgetSubtreeState(PVirtualNode Node, bool& SelectionChanged) {
  const PVirtualNode end = SubtreeEnd(Node);
  for (PVirtualNode n = Node; n && n != end; n = NextExisting(n)) {
    // vsDeleting makes DeleteNode return at once for these nodes, so a free-node hook that deletes
    // one of them again does nothing.
    n->States |= vsDeleting;
    if (n->States & vsSelected) {
      FSelection.erase(std::remove(FSelection.begin(), FSelection.end(), n), FSelection.end());
      SelectionChanged = true;
    }
    if (n == FFocusedNode) FFocusedNode = nullptr;
  }
}

// The post-order walk from the destructor, but each descendant's hook runs while it is still
// linked as its parent's first child, and the parent's links and count are kept consistent after
// every release. Node itself gets its hook last and stays linked; the caller unlinks and releases
// it.
void TVirtualStringTree::FreeSubtree(PVirtualNode Node) {
  PVirtualNode c = Node;
  while (true) {
    while (c->FirstChild) c = c->FirstChild;
    if (c == Node) break;
    PVirtualNode up = c->Parent;
    PVirtualNode sib = c->NextSibling;
    DoFreeNode(c);
    up->FirstChild = sib;
    if (sib) sib->PrevSibling = nullptr;
    --up->ChildCount;
    if (!sib) up->LastChild = nullptr;
    FreeNodeMemory(c);
    --FTotalCount;
    c = sib ? sib : up;
  }
  DoFreeNode(Node);
}

void TVirtualStringTree::Unlink(PVirtualNode Node) {
  PVirtualNode parent = Node->Parent;
  if (Node->PrevSibling)
    Node->PrevSibling->NextSibling = Node->NextSibling;
  else
    parent->FirstChild = Node->NextSibling;
  if (Node->NextSibling)
    Node->NextSibling->PrevSibling = Node->PrevSibling;
  else
    parent->LastChild = Node->PrevSibling;
  // The later siblings shift down by one: removing index 1 of four turns the old indexes 2 and 3
  // into 1 and 2.
  for (PVirtualNode s = Node->NextSibling; s; s = s->NextSibling) --s->Index;
  --parent->ChildCount;
}

void TVirtualStringTree::DeleteNode(PVirtualNode Node) {
  // Null, the root and a node already being removed are ignored.
  if (!Node || Node == FRoot || (Node->States & vsDeleting)) return;
  PVirtualNode parent = Node->Parent;
  const int index = static_cast<int>(Node->Index);
  const PVirtualNode focusedBefore = FFocusedNode;
  bool selectionChanged = false;
  Announce([&](TVirtualTreeObserver& o) { o.BeforeRemoveChildren(parent, index, index); });
  ForgetSubtreeState(Node, selectionChanged);
  FreeSubtree(Node);
  // Unlink has to run after FreeSubtree, so that the hooks see Node still in place among its
  // siblings.
  Unlink(Node);
  FreeNodeMemory(Node);
  --FTotalCount;
  const bool parentEmptied = parent != FRoot && parent->ChildCount == 0;
  // A parent whose last child went has nothing left to expand.
  if (parentEmptied) parent->States &= ~(vsHasChildren | vsExpanded);
  Announce([&](TVirtualTreeObserver& o) { o.AfterRemoveChildren(parent, index, index); });
  if (parentEmptied) Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(parent); });
  // Focus and selection events run only after the observers have seen the removal, so a handler
  // that reads the tree finds it already consistent.
  if (focusedBefore != FFocusedNode) {
    Announce([&](TVirtualTreeObserver& o) { o.FocusChanged(nullptr); });
    DoFocusChange(nullptr, NoColumn);
  }
  if (selectionChanged) DoChange(nullptr);
}

void TVirtualStringTree::DeleteChildren(PVirtualNode Node) {
  if (!Node) Node = FRoot;
  if (Node->ChildCount == 0) return;
  const int last = static_cast<int>(Node->ChildCount) - 1;
  const PVirtualNode focusedBefore = FFocusedNode;
  bool selectionChanged = false;
  Announce([&](TVirtualTreeObserver& o) { o.BeforeRemoveChildren(Node, 0, last); });
  // All children are marked before any hook runs, so a hook cannot delete a sibling that is still
  // waiting for its turn.
  for (PVirtualNode c = Node->FirstChild; c; c = c->NextSibling) ForgetSubtreeState(c, selectionChanged);
  // This removes the children but keeps Node's has-children and expanded marks;
  // SetHasChildren(false) clears those.
  FreeChildren(Node);
  Announce([&](TVirtualTreeObserver& o) { o.AfterRemoveChildren(Node, 0, last); });
  if (focusedBefore != FFocusedNode) {
    Announce([&](TVirtualTreeObserver& o) { o.FocusChanged(nullptr); });
    DoFocusChange(nullptr, NoColumn);
  }
  if (selectionChanged) DoChange(nullptr);
}

void TVirtualStringTree::FreeChildren(PVirtualNode Node) {
  // The children are released without unlinking them one by one; their parent's links and count
  // are reset together once all are gone.
  PVirtualNode c = Node->FirstChild;
  while (c) {
    PVirtualNode next = c->NextSibling;
    FreeSubtree(c);
    FreeNodeMemory(c);
    --FTotalCount;
    c = next;
  }
  Node->FirstChild = Node->LastChild = nullptr;
  Node->ChildCount = 0;
}

void TVirtualStringTree::Clear() {
  // An empty tree with no focus or selection announces nothing.
  if (FRoot->ChildCount == 0 && !FFocusedNode && FSelection.empty()) return;
  const bool hadFocus = FFocusedNode != nullptr;
  const bool hadSelection = !FSelection.empty();
  Announce([](TVirtualTreeObserver& o) { o.BeforeReset(); });
  FFocusedNode = nullptr;
  FSelection.clear();
  // Marks every existing node, collapsed branches included, before any free-node hook can run.
  for (PVirtualNode n = FRoot->FirstChild; n; n = NextExisting(n)) n->States |= vsDeleting;
  FreeChildren(FRoot);
  Announce([](TVirtualTreeObserver& o) { o.AfterReset(); });
  if (hadFocus) DoFocusChange(nullptr, NoColumn);
  if (hadSelection) DoChange(nullptr);
}

void TVirtualStringTree::BeginUpdate() {
  // Only the outermost call announces: Begin, Begin, End, End gives one UpdateBegun and one
  // UpdateEnded, at the second End.
  if (FUpdateCount++ == 0) Announce([](TVirtualTreeObserver& o) { o.UpdateBegun(); });
}

void TVirtualStringTree::EndUpdate() {
  // A surplus EndUpdate keeps the count at 0 rather than letting it go below zero.
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Announce([](TVirtualTreeObserver& o) { o.UpdateEnded(); });
}

void TVirtualStringTree::Refresh() {
  Announce([](TVirtualTreeObserver& o) { o.Invalidated(); });
}

void TVirtualStringTree::InvalidateNode(PVirtualNode Node) {
  if (Node && Node != FRoot) Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(Node); });
}

void TVirtualStringTree::AddObserver(TVirtualTreeObserver* Observer) {
  // Null and an observer that is already listed are ignored, so each observer hears each
  // announcement once.
  if (Observer && std::find(FObservers.begin(), FObservers.end(), Observer) == FObservers.end())
    FObservers.push_back(Observer);
}

void TVirtualStringTree::RemoveObserver(TVirtualTreeObserver* Observer) {
  FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), Observer), FObservers.end());
}
