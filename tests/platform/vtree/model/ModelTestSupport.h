#pragma once
// A small lazy tree whose nodes carry an int name; a recorder for Qt's warnings
// (QAbstractItemModelTester reports through them); the application object a test program starts.
// Shared by the model's and the view's tests.
#include "platform/vtree/VirtualStringTree.h"
#include "tests/support/CheckStateNames.h"
#include "tests/support/TestSupport.h"  // readable failure output for texts

#include <gtest/gtest.h>
#include <QString>
#include <QStringList>
#include <memory>

// The lazy tree: top-level nodes 1, 2, 3 with the has-children mark. Children load on first need
// and are named parent*10 + position + 1, so node 1 gets 11 and 12, node 11 gets 111 and 112
// (blank nodes from SetRootNodeCount get their names when initialised).
// Nodes named below 100 carry the mark; node 3's load finds nothing. Every node is a check box;
// the caption is "n" and the name.
class TLazyTree : public TVirtualStringTree {
public:
  TLazyTree();
  int Name(PVirtualNode Node) { return Node ? *static_cast<int*>(GetNodeData(Node)) : 0; }
  // The existing node with that name, or none (no loading).
  PVirtualNode Find(int Name);
  // Pre-order names of the nodes that exist ("?" before initialisation names them), "+" for the
  // mark, "(x)" for expanded.
  QStringList Shape();
  int Loads = 0;
};

// Collects Qt warnings for its lifetime.
class TWarningRecorder {
public:
  TWarningRecorder();
  ~TWarningRecorder();
  TWarningRecorder(const TWarningRecorder&) = delete;
  TWarningRecorder& operator=(const TWarningRecorder&) = delete;
  QStringList Warnings;
};

// Starts one App (QGuiApplication for the model, QApplication for the widgets) for the whole test
// program, on the offscreen platform unless the caller chose one.
//   ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment<QGuiApplication>);
template <class App>
class TApplicationEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    FApp = std::make_unique<App>(FArgc, FArgv);
  }
  void TearDown() override { FApp.reset(); }

private:
  int FArgc = 1;
  char FName[12] = "test_vtree";
  char* FArgv[2] = {FName, nullptr};
  std::unique_ptr<App> FApp;
};
