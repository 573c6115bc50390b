// The widgets under test need one QApplication.
#include "tests/platform/vtree/model/ModelTestSupport.h"

#include <QApplication>

namespace {
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment<QApplication>);
}  // namespace
