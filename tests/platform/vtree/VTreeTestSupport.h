/*
 * Nodes get an int name stored in their data area, and a node prints as "none", "root" or that
 * number. TLogObserver registers itself with the tree when built and unregisters when destroyed.
 * It appends one line per callback to a list the caller owns. Insert and remove callbacks log "+"
 * or "-", then "?" before the change or "!" after it, then the parent and the index range. Node
 * data must be at least sizeof(int) before any name is read or written, because NodeName reads the
 * data area as an int.
 */
#pragma once
// A small tree fixture: every node carries an int name in its data area; an observer and the
// hooks write what they see into one log, so a test can compare the order of events.
#include "platform/vtree/VirtualStringTree.h"
#include "tests/support/CheckStateNames.h"
#include "tests/support/TestSupport.h"  // readable failure output for texts

#include <QString>
#include <QStringList>

// Returns a reference so that callers can assign the name through it. The tree's node data size
// must already hold an int, as the fixtures make sure with SetNodeDataSize(sizeof(int)).
inline int& NodeName(TVirtualStringTree& Tree, PVirtualNode Node) { return *static_cast<int*>(Tree.GetNodeData(Node)); }

inline QString Name(TVirtualStringTree& Tree, PVirtualNode Node) {
  // Null is checked first and the root second, so neither one's data area is ever read.
  if (!Node) return QStringLiteral("none");
  if (Node == Tree.RootNode()) return QStringLiteral("root");
  return QString::number(NodeName(Tree, Node));
}

// Parent may be nullptr to add at top level. The new child's data is written with Id at once,
// before any caller reads its name.
inline PVirtualNode Add(TVirtualStringTree& Tree, PVirtualNode Parent, int Id) {
  PVirtualNode n = Tree.AddChild(Parent);
  NodeName(Tree, n) = Id;
  return n;
}

// Holds references to the tree and the log, so it must not outlive either of them; its destructor
// unregisters it from the tree.
class TLogObserver : public TVirtualTreeObserver {
public:
  TLogObserver(TVirtualStringTree& Tree, QStringList& Log) : FTree(Tree), FLog(Log) { Tree.AddObserver(this); }
  ~TLogObserver() override { FTree.RemoveObserver(this); }
  // For example, two children inserted under node 1 log "+? 1 0..1" and then "+! 1 0..1".
  void BeforeInsertChildren(PVirtualNode P, int F, int L) override { Put(u"+? %1 %2..%3", P, F, L); }
  void AfterInsertChildren(PVirtualNode P, int F, int L) override { Put(u"+! %1 %2..%3", P, F, L); }
  void BeforeRemoveChildren(PVirtualNode P, int F, int L) override { Put(u"-? %1 %2..%3", P, F, L); }
  void AfterRemoveChildren(PVirtualNode P, int F, int L) override { Put(u"-! %1 %2..%3", P, F, L); }
  void BeforeReset() override { FLog << QStringLiteral("reset?"); }
  void AfterReset() override { FLog << QStringLiteral("reset!"); }
  void NodeChanged(PVirtualNode N) override { FLog << QStringLiteral("changed ") + Name(FTree, N); }
  void Invalidated() override { FLog << QStringLiteral("invalidated"); }
  void Expanded(PVirtualNode N) override { FLog << QStringLiteral("expanded ") + Name(FTree, N); }
  void Collapsed(PVirtualNode N) override { FLog << QStringLiteral("collapsed ") + Name(FTree, N); }
  void FocusChanged(PVirtualNode N) override { FLog << QStringLiteral("focus ") + Name(FTree, N); }
  void UpdateBegun() override { FLog << QStringLiteral("update("); }
  void UpdateEnded() override { FLog << QStringLiteral("update)"); }
  void BulkBegun() override { FLog << QStringLiteral("bulk("); }
  void BulkEnded() override { FLog << QStringLiteral("bulk)"); }

private:
  // The three placeholders are filled in order: the parent's name, the first index, then the last.
  void Put(const char16_t* Pattern, PVirtualNode P, int F, int L) {
    FLog << QString::fromUtf16(Pattern).arg(Name(FTree, P)).arg(F).arg(L);
  }
  TVirtualStringTree& FTree;
  QStringList& FLog;
};
