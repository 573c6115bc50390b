#pragma once
// The folder where a plant keeps its own files for the program (its own form PPR.xltx), outside what
// installing or upgrading the program replaces: /etc/ppr-schedule on Linux, %ProgramData%\ppr-schedule
// on Windows. A build may name another (PPR_SITE_DIR), for a private installation prefix.
#include <QString>

// The folder, with '/' separators; it need not exist.
QString SiteFolder();
