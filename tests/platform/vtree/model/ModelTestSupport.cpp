/*
 * TWarningRecorder installs a process-wide Qt message handler. The handler appends warning,
 * critical and fatal texts to the live recorder, and it forwards every message to the handler it
 * replaced. The destructor puts that handler back. Both globals hold a single value, so one
 * recorder is meant to be live at a time. TLazyTree's constructor wires the init, child-load and
 * text hooks and adds top-level nodes 1 to 3 with the has-children mark. Find and Shape walk only
 * the nodes that exist, without initialising any.
 */
#include "tests/platform/vtree/model/ModelTestSupport.h"

namespace {
TWarningRecorder* gRecorder = nullptr;
QtMessageHandler gPrevious = nullptr;

void Record(QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
  // Debug and info messages are not recorded, but they still reach the previous handler.
  if (gRecorder && (Type == QtWarningMsg || Type == QtCriticalMsg || Type == QtFatalMsg)) gRecorder->Warnings << Text;
  if (gPrevious) gPrevious(Type, Context, Text);
}
}  // namespace

TWarningRecorder::TWarningRecorder() {
  gRecorder = this;
  // qInstallMessageHandler returns the handler it replaces. It is kept so messages still reach it
  // and so the destructor can restore it.
  gPrevious = qInstallMessageHandler(Record);
}

TWarningRecorder::~TWarningRecorder() {
  qInstallMessageHandler(gPrevious);
  gRecorder = nullptr;
}

TLazyTree::TLazyTree() {
  // Each node's data is one int, its name.
  SetNodeDataSize(sizeof(int));
  TreeOptions.MiscOptions |= toCheckSupport;
  OnInitNode = [this](TVirtualStringTree*, PVirtualNode Parent, PVirtualNode Node, TVirtualNodeInitStates& States) {
    Node->CheckType = ctCheckBox;
    int& name = *static_cast<int*>(GetNodeData(Node));
    // A name of 0 marks a blank node, such as one from SetRootNodeCount, and the name is derived
    // from its parent and position. For example, a blank second child (Index 1) of node 2 gets
    // 2*10 + 1 + 1 = 22.
    if (name == 0) name = Name(Parent) * 10 + static_cast<int>(Node->Index) + 1;
    // Only names under 100 get the mark, so loading stops two levels below the top: 111 gets no
    // mark.
    if (name < 100) States |= ivsHasChildren;
  };
  // The children are made here, named at once, as the data-bound tree does.
  OnInitChildren = [this](TVirtualStringTree*, PVirtualNode Node, std::uint32_t& Count) {
    // Counts every child load, so a test can check that nothing loaded on the way.
    ++Loads;
    // Node 3's load reports no children; the tests use it as the load that finds nothing.
    Count = Name(Node) == 3 ? 0 : 2;
    for (std::uint32_t k = 0; k < Count; ++k)
      *static_cast<int*>(GetNodeData(AddChild(Node))) = Name(Node) * 10 + static_cast<int>(k) + 1;
  };
  OnGetText = [this](TVirtualStringTree*, PVirtualNode Node, TColumnIndex, TVSTTextType, QString& Text) {
    Text = QStringLiteral("n") + QString::number(Name(Node));
  };
  // Top-level nodes are named here and marked through SetHasChildren, so their children come only
  // from OnInitChildren.
  for (int i = 1; i <= 3; ++i) {
    PVirtualNode n = AddChild(nullptr);
    *static_cast<int*>(GetNodeData(n)) = i;
    SetHasChildren(n, true);
  }
}

PVirtualNode TLazyTree::Find(int Wanted) {
  // The NoInit walk goes in pre-order and neither initialises nor loads. A blank node reads 0, so
  // it matches only when Wanted is 0.
  for (PVirtualNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
    if (Name(n) == Wanted) return n;
  return nullptr;
}

QStringList TLazyTree::Shape() {
  QStringList shape;
  for (PVirtualNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
    shape << (Name(n) ? QString::number(Name(n)) : QStringLiteral("?")) +
                 ((n->States & vsHasChildren) ? QStringLiteral("+") : QString()) +
                 ((n->States & vsExpanded) ? QStringLiteral("(x)") : QString());
  return shape;
}
