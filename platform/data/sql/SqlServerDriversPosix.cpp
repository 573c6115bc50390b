/*
 * Names FreeTDS as the single preferred driver, so no installed-driver lookup happens.
 */
#include "platform/data/sql/SqlServerOdbc.h"

QStringList TSqlServerOdbc::PreferredDrivers() { return {QStringLiteral("FreeTDS")}; }
