/*
 * Appends icons to the list, returning each new icon's index.
 */
#include "platform/vtree/model/ImageList.h"

int TImageList::Add(const QIcon& Icon) {
  FIcons.append(Icon);
  return Count() - 1;
}
