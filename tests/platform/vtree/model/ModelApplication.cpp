// The item model needs a QGuiApplication (icons, pixmaps), not a QApplication: no Widgets.
#include "tests/platform/vtree/model/ModelTestSupport.h"

#include <QGuiApplication>

namespace {
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment<QGuiApplication>);
}  // namespace
