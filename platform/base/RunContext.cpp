#include "platform/base/RunContext.h"

namespace {

TRunContext* GCurrent = nullptr;

// What code outside every scope sees. Fresh for every caller that asks outside a scope would lose what
// it writes back; kept here instead, and only unit tests of a single part run outside a scope.
TRunContext& Outside() {
  static TRunContext outside;
  return outside;
}

}  // namespace

TRunContext& RunContext() { return GCurrent ? *GCurrent : Outside(); }

TRunScope::TRunScope(TRunContext& Run) : FPrevious(GCurrent) { GCurrent = &Run; }

TRunScope::~TRunScope() { GCurrent = FPrevious; }
