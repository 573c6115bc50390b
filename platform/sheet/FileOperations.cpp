/*
 * Uses the current run's file operations when it sets them, else one shared system instance.
 */
#include "platform/sheet/FileOperations.h"

#include "platform/base/RunContext.h"

TFileOperations::~TFileOperations() = default;

TFileOperations& FileOperations() {
  static TFileOperations system;
  TFileOperations* operations = RunContext().Files;
  return operations ? *operations : system;
}
