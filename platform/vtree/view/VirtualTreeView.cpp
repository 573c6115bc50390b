// Construction, options, geometry and the tree lines.
#include "platform/vtree/view/VirtualTreeView.h"

#include "platform/vtree/view/VirtualTreeDelegate.h"

#include <QPainter>

TVirtualTreeView::TVirtualTreeView(TVirtualStringTree& Tree, QWidget* Parent)
    : QTreeView(Parent),
      FTree(Tree),
      FModel(new TVirtualTreeModel(Tree, this)),
      FDelegate(new TVirtualTreeDelegate(this)) {
  setItemDelegate(FDelegate);
  setModel(FModel);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  // Expansion on a double click is the tree's toToggleOnDblClick, handled here.
  setExpandsOnDoubleClick(false);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDefaultDropAction(Qt::MoveAction);
  setDragEnabled(true);

  connect(FModel, &TVirtualTreeModel::FocusMoved, this, &TVirtualTreeView::FollowFocus);
  connect(FModel, &TVirtualTreeModel::NodeStateChanged, this, &TVirtualTreeView::FollowNodeState);
  connect(FModel, &TVirtualTreeModel::NodeExpanded, this, [this](const QModelIndex& i) { FollowExpansion(i, true); });
  connect(FModel, &TVirtualTreeModel::NodeCollapsed, this, [this](const QModelIndex& i) { FollowExpansion(i, false); });
  connect(FModel, &TVirtualTreeModel::StructureSettled, this, &TVirtualTreeView::FollowStructure);
  // A model reset makes QTreeView forget which rows are expanded, so expansion, selection and
  // focus are read again from the tree.
  connect(FModel, &QAbstractItemModel::modelReset, this, &TVirtualTreeView::SyncAllFromTree);
  // setUpdatesEnabled is a flag, not a counter: the next resume re-enables painting however many
  // suspends came before it.
  connect(FModel, &TVirtualTreeModel::PaintSuspended, this, [this] { setUpdatesEnabled(false); });
  connect(FModel, &TVirtualTreeModel::PaintResumed, this, [this] { setUpdatesEnabled(true); });
  // Only these two signals carry the user's expansion to the tree, and only while Listening()
  // holds.
  connect(this, &QTreeView::expanded, this, &TVirtualTreeView::UserExpanded);
  connect(this, &QTreeView::collapsed, this, &TVirtualTreeView::UserCollapsed);

  // The tree hit-tests through the view's rows; the destructor clears the resolver, so the tree
  // never calls into a destroyed view.
  FTree.NodeAtResolver = [this](int X, int Y) { return NodeAt(QPoint(X, Y)); };
  ApplyOptions();
  // This copies state the tree already holds; later changes arrive through the signals connected
  // above.
  SyncAllFromTree();
  // A tree in the middle of an update bracket starts suspended.
  if (FTree.UpdateCount() > 0) setUpdatesEnabled(false);
}

TVirtualTreeView::~TVirtualTreeView() { FTree.NodeAtResolver = nullptr; }

void TVirtualTreeView::ApplyOptions() {
  const TVirtualTreeOptions& o = FTree.TreeOptions;
  setRootIsDecorated(o.PaintOptions & toShowRoot);
  // Editing starts only from the edit key or a click on an already selected row, never from a
  // double click, which stays free for toToggleOnDblClick.
  setEditTriggers((o.MiscOptions & toEditable) ? (EditKeyPressed | SelectedClicked) : NoEditTriggers);
  setSelectionMode((o.SelectionOptions & toMultiSelect) ? ExtendedSelection : SingleSelection);
  setAcceptDrops(o.MiscOptions & toAcceptOLEDrop);
  setDropIndicatorShown(o.PaintOptions & toShowDropmark);
  // drawBranches reads the paint options each time it draws, so a repaint is enough for tree lines
  // and buttons.
  viewport()->update();
}

PVirtualNode TVirtualTreeView::NodeAt(QPoint Point) const { return FModel->NodeOf(indexAt(Point)); }

QRect TVirtualTreeView::NodeRect(PVirtualNode Node) const { return visualRect(FModel->IndexOf(Node)); }

QRect TVirtualTreeView::CheckBoxRect(PVirtualNode Node) const {
  const QModelIndex index = FModel->IndexOf(Node);
  const QRect rect = visualRect(index);
  // An empty rect means the row is not laid out, so there is no check-box geometry.
  if (rect.isEmpty()) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = rect;
  // The delegate works from the style option the view paints with, so hit tests match what is
  // drawn.
  return FDelegate->CheckBoxRect(option, index);
}

void TVirtualTreeView::drawBranches(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const {
  // Lines are drawn first so the style's arrows paint over them.
  if (FTree.TreeOptions.PaintOptions & toShowTreeLines) DrawTreeLines(Painter, Rect, Index);
  // The style's expand arrows.
  if (FTree.TreeOptions.PaintOptions & toShowButtons) QTreeView::drawBranches(Painter, Rect, Index);
}

void TVirtualTreeView::DrawTreeLines(QPainter* Painter, const QRect& Rect, const QModelIndex& Index) const {
  const int indent = indentation();
  // A zero-width branch area, such as a top-level row when the root is not decorated, has no cell
  // to draw in.
  if (indent <= 0 || Rect.width() < indent) return;
  Painter->save();
  Painter->setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
  const int mid = Rect.top() + Rect.height() / 2;
  // The node's own cell is the rightmost one; each cell to its left belongs to one ancestor, whose
  // line goes on down while that ancestor has a sibling below.
  int left = Rect.right() + 1 - indent;
  bool own = true;
  // With indentation 20 and Rect spanning x 0 to 59, the node's own cell starts at 40 with its
  // vertical at 50, the parent's at 20 and 30, and the grandparent's at 0 and 10.
  for (QModelIndex i = Index; i.isValid() && left >= Rect.left(); i = i.parent(), left -= indent) {
    const int x = left + indent / 2;
    const bool more = i.sibling(i.row() + 1, 0).isValid();
    if (own) {
      // The horizontal stub runs from the vertical to 2 pixels short of the cell's right edge.
      Painter->drawLine(x, mid, left + indent - 2, mid);
      // The first top-level row has nothing above it, so its vertical starts at mid.
      const bool firstOfAll = i.row() == 0 && !i.parent().isValid();
      if (!firstOfAll) Painter->drawLine(x, Rect.top(), x, mid);
      if (more) Painter->drawLine(x, mid, x, Rect.bottom());
      own = false;
    } else if (more) {
      // An ancestor's column shows a line only while that ancestor has a later sibling.
      Painter->drawLine(x, Rect.top(), x, Rect.bottom());
    }
  }
  // Restoring here keeps the dotted pen away from the style's arrows that follow.
  Painter->restore();
}
