// Focus, selection, check marks, text and images, drag and drop, and the base hooks that raise
// the application's events.
#include "platform/vtree/VirtualStringTree.h"

void TVirtualStringTree::SetFocusedNode(PVirtualNode Node) {
  // The root is treated like none, so it can never become the focused node.
  if (Node == FRoot) Node = nullptr;
  if (Node == FFocusedNode) return;
  FFocusedNode = Node;
  // Observers hear about the change before the application's focus event runs.
  Announce([&](TVirtualTreeObserver& o) { o.FocusChanged(Node); });
  DoFocusChange(Node, NoColumn);
}

bool TVirtualStringTree::Selected(PVirtualNode Node) const {
  return Node && Node != FRoot && (Node->States & vsSelected);
}

void TVirtualStringTree::SetSelected(PVirtualNode Node, bool Value) {
  if (!Node || Node == FRoot || Selected(Node) == Value) return;
  if (Value) {
    // Without multi-select each previously selected node is deselected and repainted, so at most
    // one node stays selected.
    if (!(TreeOptions.SelectionOptions & toMultiSelect)) {
      for (PVirtualNode other : FSelection) {
        other->States &= ~vsSelected;
        Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(other); });
      }
      FSelection.clear();
    }
    Node->States |= vsSelected;
    FSelection.push_back(Node);
  } else {
    Node->States &= ~vsSelected;
    std::erase(FSelection, Node);
  }
  Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(Node); });
  // One change event, for Node, even when other nodes were deselected along the way.
  DoChange(Node);
}

void TVirtualStringTree::ClearSelection() {
  if (FSelection.empty()) return;
  // The list is emptied before the repaint announcements, so an observer asking SelectedCount
  // already gets 0. clear() is needed because a moved-from vector has no guaranteed contents.
  const std::vector<PVirtualNode> was = std::move(FSelection);
  FSelection.clear();
  for (PVirtualNode n : was) {
    n->States &= ~vsSelected;
    Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(n); });
  }
  DoChange(nullptr);
}

PVirtualNode TVirtualStringTree::GetFirstSelected() const { return FSelection.empty() ? nullptr : FSelection.front(); }

void TVirtualStringTree::UserSelect(PVirtualNode Node) {
  if (Node == FRoot) Node = nullptr;
  SetFocusedNode(Node);
  if (!Node) return;
  // With multi-select the other selected nodes are dropped first; without it SetSelected drops
  // them itself. If Node was already selected it is deselected here and selected again, raising
  // two change events.
  if (TreeOptions.SelectionOptions & toMultiSelect) ClearSelection();
  SetSelected(Node, true);
}

void TVirtualStringTree::ToggleCheckByUser(PVirtualNode Node) {
  if (!Node || Node == FRoot) return;
  // Initialisation first, so that a CheckType or CheckState set by the init hook decides what the
  // click does.
  InitNode(Node);
  // Pressed states count as checked, so a pressed check box unchecks.
  const bool checked = Node->CheckState == csCheckedNormal || Node->CheckState == csCheckedPressed;
  switch (Node->CheckType) {
  case ctCheckBox:
  case ctTriStateCheckBox:
    // A user click alternates between unchecked and checked only; a tri-state box never becomes
    // mixed this way.
    SetCheckState(Node, checked ? csUncheckedNormal : csCheckedNormal);
    break;
  case ctRadioButton:
    // Clicking a radio button that is already checked leaves it checked.
    if (!checked) SetCheckState(Node, csCheckedNormal);
    break;
  case ctNone:
  case ctButton:
    break;
  }
}

void TVirtualStringTree::SetCheckState(PVirtualNode Node, TCheckState Value) {
  if (!Node || Node == FRoot || Node->CheckState == Value) return;
  // The checking hook may refuse, or may rewrite Value through its reference; if the rewritten
  // Value equals the current state, nothing happens.
  if (!DoChecking(Node, Value) || Node->CheckState == Value) return;
  if (Node->CheckType == ctRadioButton && Value == csCheckedNormal) {
    // Top-level nodes have the root as their parent, so their siblings are found the same way.
    // Siblings are cleared by plain stores: no checking or checked event runs for them, only a
    // repaint.
    for (PVirtualNode s = Node->Parent->FirstChild; s; s = s->NextSibling)
      if (s != Node && s->CheckType == ctRadioButton && s->CheckState != csUncheckedNormal) {
        s->CheckState = csUncheckedNormal;
        Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(s); });
      }
  }
  Node->CheckState = Value;
  Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(Node); });
  DoChecked(Node);
}

QString TVirtualStringTree::GetText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType) {
  if (!Node || Node == FRoot) return {};
  // A hook that leaves CellText untouched shows DefaultText.
  QString text = FDefaultText;
  DoGetText(Node, Column, TextType, text);
  return text;
}

void TVirtualStringTree::SetText(PVirtualNode Node, TColumnIndex Column, const QString& Text) {
  if (!Node || Node == FRoot) return;
  // FreeNodeMemory clears FWatchedNode if this node is released while the hook runs.
  FWatchedNode = Node;
  DoNewText(Node, Column, Text);
  // The hook may have removed the node (a write-back that reloads the branch).
  const bool alive = FWatchedNode == Node;
  FWatchedNode = nullptr;
  if (!alive) return;
  // A repaint only when the node survived the hook; announcing a freed node would hand observers a
  // dangling pointer.
  Announce([&](TVirtualTreeObserver& o) { o.NodeChanged(Node); });
}

int TVirtualStringTree::GetImageIndex(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column) {
  int index = -1;
  bool ghosted = false;
  // The ghosted flag the hook reports is not passed on; callers get only the index, which stays -1
  // for the root, null or a hook that sets nothing.
  if (Node && Node != FRoot) DoGetImageIndex(Node, Kind, Column, ghosted, index);
  return index;
}

void TVirtualStringTree::StartDrag() { DoStartDrag(); }

bool TVirtualStringTree::DragOver(TVirtualStringTree* Source, QPoint Pt) {
  // The hook may change the effect, but only its accept answer is returned.
  std::uint32_t effect = deMove;
  return DoDragOver(Source, Pt, effect);
}

std::uint32_t TVirtualStringTree::DragDrop(TVirtualStringTree* Source, QPoint Pt) {
  // The effect starts as deMove and is returned as the hook leaves it.
  std::uint32_t effect = deMove;
  DoDragDrop(Source, Pt, effect);
  return effect;
}

// Key is a copy, so a change the hook makes to it goes no further than this call.
void TVirtualStringTree::KeyDown(int Key) { DoKeyDown(Key); }

void TVirtualStringTree::DetachEvents() {
  OnInitNode = nullptr;
  OnInitChildren = nullptr;
  OnFreeNode = nullptr;
  OnGetText = nullptr;
  OnGetImageIndex = nullptr;
  OnChange = nullptr;
  OnFocusChanged = nullptr;
  OnChecking = nullptr;
  OnChecked = nullptr;
  OnNewText = nullptr;
  OnStartDrag = nullptr;
  OnDragOver = nullptr;
  OnDragDrop = nullptr;
  OnKeyDown = nullptr;
  OnExpanded = nullptr;
  OnCollapsed = nullptr;
  // The resolver is cleared too, so GetNodeAt falls back to the row model.
  NodeAtResolver = nullptr;
}

// --- base hooks: raise the events ---

void TVirtualStringTree::DoInitNode(PVirtualNode ParentNode, PVirtualNode Node, TVirtualNodeInitStates& InitialStates) {
  if (OnInitNode) OnInitNode(this, ParentNode, Node, InitialStates);
}

void TVirtualStringTree::DoInitChildren(PVirtualNode Node, std::uint32_t& ChildCount) {
  if (OnInitChildren) OnInitChildren(this, Node, ChildCount);
}

void TVirtualStringTree::DoFreeNode(PVirtualNode Node) {
  if (OnFreeNode) OnFreeNode(this, Node);
}

void TVirtualStringTree::DoGetText(PVirtualNode Node, TColumnIndex Column, TVSTTextType TextType, QString& CellText) {
  if (OnGetText) OnGetText(this, Node, Column, TextType, CellText);
}

void TVirtualStringTree::DoGetImageIndex(PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column, bool& Ghosted,
                                         int& Index) {
  if (OnGetImageIndex) OnGetImageIndex(this, Node, Kind, Column, Ghosted, Index);
}

void TVirtualStringTree::DoChange(PVirtualNode Node) {
  if (OnChange) OnChange(this, Node);
}

void TVirtualStringTree::DoFocusChange(PVirtualNode Node, TColumnIndex Column) {
  if (OnFocusChanged) OnFocusChanged(this, Node, Column);
}

bool TVirtualStringTree::DoChecking(PVirtualNode Node, TCheckState& NewState) {
  // Without a handler every check change is allowed.
  bool allowed = true;
  if (OnChecking) OnChecking(this, Node, NewState, allowed);
  return allowed;
}

void TVirtualStringTree::DoChecked(PVirtualNode Node) {
  if (OnChecked) OnChecked(this, Node);
}

void TVirtualStringTree::DoNewText(PVirtualNode Node, TColumnIndex Column, const QString& Text) {
  if (OnNewText) OnNewText(this, Node, Column, Text);
}

void TVirtualStringTree::DoStartDrag() {
  if (OnStartDrag) OnStartDrag(this);
}

bool TVirtualStringTree::DoDragOver(TVirtualStringTree* Source, QPoint Pt, std::uint32_t& Effect) {
  // Without a handler every drag is refused.
  bool accept = false;
  if (OnDragOver) OnDragOver(this, Source, Pt, Effect, accept);
  return accept;
}

void TVirtualStringTree::DoDragDrop(TVirtualStringTree* Source, QPoint Pt, std::uint32_t& Effect) {
  if (OnDragDrop) OnDragDrop(this, Source, Pt, Effect);
}

void TVirtualStringTree::DoKeyDown(int& Key) {
  if (OnKeyDown) OnKeyDown(this, Key);
}

void TVirtualStringTree::DoExpanded(PVirtualNode Node) {
  if (OnExpanded) OnExpanded(this, Node);
}

void TVirtualStringTree::DoCollapsed(PVirtualNode Node) {
  if (OnCollapsed) OnCollapsed(this, Node);
}
