/*
 * Appends an icon and returns its position, one past the previous last.
 */
#include "platform/vtree/model/TImageList.h"

int TImageList::Add(const QIcon& Icon) {
  FIcons.append(Icon);
  return Count() - 1;
}
