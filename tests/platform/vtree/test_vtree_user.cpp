/*
 * Covers user-facing operations on a plain TVirtualStringTree: check clicks, direct stores, focus
 * and selection, the text, image and edit hooks, drag and drop, keys, and an edit whose handler
 * deletes its node. The fixture builds A (1) with children B (2) and C (3), plus D (4) at top
 * level, all as check boxes. It logs OnChecked and OnChange into Log. Tests that add a
 * TLogObserver collect its events in a separate list, so hook events and observer events are
 * checked apart.
 */
#include "VTreeTestSupport.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class VTreeUser : public ::testing::Test {
protected:
  VTreeUser() {
    // The data area must hold the int name before Add writes it.
    Tree.SetNodeDataSize(sizeof(int));
    A = Add(Tree, nullptr, 1);
    B = Add(Tree, A, 2);
    C = Add(Tree, A, 3);
    D = Add(Tree, nullptr, 4);
    for (PVirtualNode n : {A, B, C, D}) n->CheckType = ctCheckBox;
    Tree.OnChecked = [&](TVirtualStringTree* sender, PVirtualNode n) {
      // Checks that the hook is called with this tree as its sender.
      EXPECT_EQ(sender, &Tree);
      Log << u"checked "_s + Name(Tree, n) + u"="_s + CheckStateName(n->CheckState);
    };
    Tree.OnChange = [&](TVirtualStringTree*, PVirtualNode n) { Log << u"change "_s + Name(Tree, n); };
  }
  TVirtualStringTree Tree;
  PVirtualNode A, B, C, D;
  QStringList Log;
};

TEST_F(VTreeUser, UserClickOnACheckBoxChangesThatNodeAloneAndRaisesChecked) {
  QStringList seen;
  TLogObserver observer(Tree, seen);
  // A user toggle changes the state, raises OnChecked once and makes the observer report only this
  // node.
  Tree.ToggleCheckByUser(A);
  EXPECT_EQ(A->CheckState, csCheckedNormal);
  EXPECT_EQ(B->CheckState, csUncheckedNormal);  // no passing on to children
  EXPECT_EQ(Log, QStringList{u"checked 1=csCheckedNormal"_s});
  EXPECT_EQ(seen, QStringList{u"changed 1"_s});
  Tree.ToggleCheckByUser(A);
  EXPECT_EQ(A->CheckState, csUncheckedNormal);
  B->CheckState = csMixedPressed;  // a pressed or mixed mark becomes checked on the next click
  Tree.ToggleCheckByUser(B);
  EXPECT_EQ(B->CheckState, csCheckedNormal);
  // Three checked events: A on, A off, then B.
  EXPECT_EQ(Log.size(), 3);
}

TEST_F(VTreeUser, PlainStoresRaiseNoEventAndRefreshAnnouncesARepaint) {
  QStringList seen;
  TLogObserver observer(Tree, seen);
  // Writing CheckState directly bypasses both the hooks and the observers.
  for (PVirtualNode n = Tree.GetFirst(); n; n = Tree.GetNext(n)) n->CheckState = csCheckedNormal;
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_TRUE(seen.isEmpty());
  // Refresh reports a single invalidation, with no change per node.
  Tree.Refresh();
  EXPECT_EQ(seen, QStringList{u"invalidated"_s});
}

TEST_F(VTreeUser, CheckTypesDecideWhatAClickDoes) {
  // B and C are sibling radio buttons under A, so checking C unchecks B.
  B->CheckType = ctRadioButton;
  C->CheckType = ctRadioButton;
  Tree.ToggleCheckByUser(B);
  Tree.ToggleCheckByUser(C);
  EXPECT_EQ(B->CheckState, csUncheckedNormal);
  EXPECT_EQ(C->CheckState, csCheckedNormal);
  Tree.ToggleCheckByUser(C);  // a checked radio button stays checked
  EXPECT_EQ(C->CheckState, csCheckedNormal);
  // A node with ctNone ignores the click and raises no event.
  D->CheckType = ctNone;
  Tree.ToggleCheckByUser(D);
  EXPECT_EQ(D->CheckState, csUncheckedNormal);
  // The refusal leaves A unchecked.
  Tree.OnChecking = [](TVirtualStringTree*, PVirtualNode, TCheckState&, bool& allowed) { allowed = false; };
  Tree.ToggleCheckByUser(A);
  EXPECT_EQ(A->CheckState, csUncheckedNormal);
  // Each of B and C raises one checked event. B being unchecked by C's click and the repeat click
  // on C raise none.
  EXPECT_EQ(Log, (QStringList{u"checked 2=csCheckedNormal"_s, u"checked 3=csCheckedNormal"_s}));
}

TEST_F(VTreeUser, FocusAndSelection) {
  QStringList seen;
  TLogObserver observer(Tree, seen);
  // A user selection moves the focus, selects the node and raises OnChange.
  Tree.UserSelect(B);
  EXPECT_EQ(Tree.FocusedNode(), B);
  EXPECT_TRUE(Tree.Selected(B));
  Tree.UserSelect(D);  // single selection: B is deselected
  EXPECT_FALSE(Tree.Selected(B));
  EXPECT_EQ(Tree.GetFirstSelected(), D);
  EXPECT_EQ(Log, (QStringList{u"change 2"_s, u"change 4"_s}));
  // Focus is reported before the change. When D is selected, B's deselection is reported before
  // D's selection.
  EXPECT_EQ(seen, (QStringList{u"focus 2"_s, u"changed 2"_s, u"focus 4"_s, u"changed 2"_s, u"changed 4"_s}));
  Tree.SetFocusedNode(Tree.RootNode());  // the root means no focus
  EXPECT_EQ(Tree.FocusedNode(), nullptr);
  Tree.ClearSelection();
  // ClearSelection raises OnChange with no node.
  EXPECT_EQ(Log.back(), u"change none"_s);
  EXPECT_EQ(Tree.SelectedCount(), 0);
  Tree.SetSelected(D, false);  // no change: no event
  EXPECT_EQ(Log.size(), 3);
}

TEST_F(VTreeUser, TextImagesAndEditsGoThroughTheHooks) {
  // With no hooks set, the text is "Node" and the image index is -1.
  EXPECT_EQ(Tree.GetText(A), u"Node"_s);
  EXPECT_EQ(Tree.GetImageIndex(A, ikNormal), -1);
  Tree.OnGetText = [&](TVirtualStringTree*, PVirtualNode n, TColumnIndex, TVSTTextType, QString& text) {
    text = u"n"_s + Name(Tree, n);
  };
  Tree.OnGetImageIndex = [](TVirtualStringTree*, PVirtualNode, TVTImageKind kind, TColumnIndex, bool&, int& index) {
    index = kind == ikSelected ? 7 : 6;
  };
  EXPECT_EQ(Tree.GetText(C), u"n3"_s);
  EXPECT_EQ(Tree.GetImageIndex(C, ikSelected), 7);
  QString edited;
  Tree.OnNewText = [&](TVirtualStringTree*, PVirtualNode n, TColumnIndex, const QString& text) {
    edited = Name(Tree, n) + u":"_s + text;
  };
  QStringList seen;
  TLogObserver observer(Tree, seen);
  // SetText passes the text as given, spaces kept, to OnNewText, and the observer reports one
  // change.
  Tree.SetText(B, NoColumn, u" new "_s);
  EXPECT_EQ(edited, u"2: new "_s);
  EXPECT_EQ(seen, QStringList{u"changed 2"_s});
}

TEST_F(VTreeUser, DragAndDropAskTheEvents) {
  TVirtualStringTree other;
  EXPECT_FALSE(Tree.DragOver(&Tree, {0, 0}));  // no handler: refused
  Tree.OnDragOver = [&](TVirtualStringTree*, TVirtualStringTree* source, QPoint, std::uint32_t&, bool& accept) {
    accept = source == &Tree;
  };
  EXPECT_TRUE(Tree.DragOver(&Tree, {0, 0}));
  EXPECT_FALSE(Tree.DragOver(&other, {0, 0}));
  // With no drop handler, DragDrop returns deMove.
  EXPECT_EQ(Tree.DragDrop(&Tree, {0, 0}), std::uint32_t(deMove));
  PVirtualNode target = nullptr;
  Tree.OnDragDrop = [&](TVirtualStringTree* sender, TVirtualStringTree*, QPoint pt, std::uint32_t& effect) {
    target = sender->GetNodeAt(pt.x(), pt.y());
    effect = deNone;
  };
  // The point from GetNodePoint(D) is resolved back to D by the handler's GetNodeAt.
  EXPECT_EQ(Tree.DragDrop(&Tree, Tree.GetNodePoint(D)), std::uint32_t(deNone));
  EXPECT_EQ(target, D);
  Tree.NodeAtResolver = [&](int, int) { return C; };  // an adapter's real geometry
  EXPECT_EQ(Tree.GetNodeAt(0, 0), C);
  bool started = false;
  Tree.OnStartDrag = [&](TVirtualStringTree*) { started = true; };
  Tree.StartDrag();
  EXPECT_TRUE(started);
  int key = 0;
  Tree.OnKeyDown = [&](TVirtualStringTree*, int& k) { key = k; };
  // KeyDown passes the key to OnKeyDown by reference.
  Tree.KeyDown(32);
  EXPECT_EQ(key, 32);
}

}  // namespace

namespace {
TEST(VTreeEdit, AnEditWhoseHandlerDeletesTheNodeAnnouncesNothingForIt) {
  TVirtualStringTree tree;
  PVirtualNode a = tree.AddChild(nullptr);
  tree.AddChild(nullptr);
  tree.OnNewText = [](TVirtualStringTree* t, PVirtualNode n, TColumnIndex, const QString&) { t->DeleteNode(n); };
  QStringList seen;
  TLogObserver observer(tree, seen);
  tree.SetText(a, NoColumn, QStringLiteral("x"));  // the sanitizer build catches a read of the freed node
  // Only the removal of row 0 under the root is reported; no change event follows for the deleted
  // node.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("-? root 0..0"), QStringLiteral("-! root 0..0")}));
}
}  // namespace
