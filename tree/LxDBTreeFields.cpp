/*
 * Stores a field name or root value, notifying the tree only on change.
 */
#include "tree/LxDBTreeFields.h"

#include "tree/LxDBTreeView.h"

void TLxDBTreeFields::Write(QString& Field, const QString& Value) {
  if (Field == Value) return;
  Field = Value;
  if (FDBTreeView) FDBTreeView->DataActiveChanged();
}
