/*
 * Recovers the source tree from drag data, when the data is this class.
 */
#include "platform/vtree/model/VirtualTreeMimeData.h"

TVirtualStringTree* TVirtualTreeMimeData::SourceOf(const QMimeData* Data) {
  const auto* ours = qobject_cast<const TVirtualTreeMimeData*>(Data);
  return ours ? ours->Source() : nullptr;
}
