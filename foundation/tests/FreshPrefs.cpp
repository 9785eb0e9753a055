// Tests on a fresh settings object.
#include "foundation/tests/FreshPrefs.h"

#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"

#include <QFile>

// Frees the settings object, then deletes the current user's hive file, so that each
// FreshPrefsTest opens empty settings.
void ClearUserPrefs()
{
    FreeAppPrefs();
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
}

void FreshPrefsTest::SetUp()
{
    ClearUserPrefs();
    ASSERT_TRUE(GetAppPrefs());
}

void FreshPrefsTest::TearDown() { FreeAppPrefs(); }
