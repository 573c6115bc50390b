#pragma once
// Temporary names beside a file about to be made: the file is written under the temporary name in the
// target's folder, then renamed into place, so that the target is either whole or not there.
#include <QString>

// A name in Path's folder (Path's text up to its last '/'), hidden, with a random part: ".ppr-" and at
// most 13 letters and digits, then ".part", 23 bytes at most. It does not grow with Path's own name:
// any name the file system takes for the target (up to NAME_MAX, 255 bytes on Linux) must leave room
// for the temporary one, and a name made by adding to the target's would not. The caller creates it
// with O_EXCL (an unlikely clash fails rather than replaces) and removes it when anything fails.
QString TemporaryNameBeside(const QString& Path);
