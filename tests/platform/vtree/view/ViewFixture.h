/*
 * Shows a lazy tree in a sized view, handling pending events before any test acts, and maps node
 * names to the view's indexes and click points.
 */
#pragma once
// A lazy tree shown in a TVirtualTreeView on the offscreen platform.
#include "platform/vtree/view/VirtualTreeView.h"
#include "tests/platform/vtree/model/ModelTestSupport.h"

#include <QApplication>

struct TShownView {
  TLazyTree Tree;
  TVirtualTreeView View{Tree};
  TShownView() {
    View.resize(320, 400);
    View.show();
    QApplication::processEvents();
  }
  QModelIndex Index(int Name) { return View.Model().IndexOf(Tree.Find(Name)); }
  QPoint Caption(int Name) { return View.NodeRect(Tree.Find(Name)).center(); }
  QPoint Button(int Name) {
    const QRect r = View.NodeRect(Tree.Find(Name));
    // The expand button sits in the branch column, half an indentation left of the caption rect.
    return {r.left() - View.indentation() / 2, r.center().y()};
  }
  QWidget* Viewport() { return View.viewport(); }
};
