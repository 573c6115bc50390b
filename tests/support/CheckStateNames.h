#pragma once
// Check states by name in what the tests print: a picture of a tree's marks and GoogleTest's own
// failure output ("csMixedNormal" rather than "4").
#include "platform/vtree/VirtualTreeTypes.h"

#include <QString>
#include <ostream>

inline QString CheckStateName(TCheckState State) {
  switch (State) {
  case csUncheckedNormal:
    return QStringLiteral("csUncheckedNormal");
  case csUncheckedPressed:
    return QStringLiteral("csUncheckedPressed");
  case csCheckedNormal:
    return QStringLiteral("csCheckedNormal");
  case csCheckedPressed:
    return QStringLiteral("csCheckedPressed");
  case csMixedNormal:
    return QStringLiteral("csMixedNormal");
  case csMixedPressed:
    return QStringLiteral("csMixedPressed");
  }
  return QStringLiteral("TCheckState(%1)").arg(static_cast<int>(State));
}

inline void PrintTo(TCheckState State, std::ostream* Os) { *Os << CheckStateName(State).toStdString(); }
