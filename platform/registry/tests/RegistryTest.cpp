// The registry hives: keys, typed values, names that hold '/', and the two roots kept apart.
#include "platform/registry/Registry.h"

#include "platform/testing/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// Fixture for the tests below. Each test runs against real hive files on disk, so SetUp removes
// both first and a test starts with an empty user hive and an empty machine hive, whatever the
// test before it left behind.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The result is not checked, since on a first run there is no file to remove.
        // QFile::remove deletes files only, so a test that puts a folder at this path has to clear
        // it away itself.
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        QFile::remove(RReg::HiveFile(RRegRoot::LocalMachine));
    }
    // Only a plain value naming a path four names deep. Nothing exists in the hive until a test
    // calls CreateKey, and several tests rely on that.
    const RRegKey prefs = HKEY_CURRENT_USER.Sub(QStringLiteral("Software\\Veltrano\\Corvada56\\Preferences"));
};

TEST_F(RegistryTest, HivesLieInTheConfigFoldersOfTheEnvironment)
{
    EXPECT_EQ(RReg::HiveFile(RRegRoot::CurrentUser),
              qEnvironmentVariable("XDG_CONFIG_HOME") + "/Veltrano/Registry.ini");
    EXPECT_EQ(RReg::HiveFile(RRegRoot::LocalMachine),
              qEnvironmentVariable("VRNO_MACHINE_CONFIG_DIR") + "/Veltrano/Registry.ini");
    // SetUp deletes these files, so the user's hive has to lie under the test root and not in the
    // real configuration folder of whoever runs the tests.
    EXPECT_TRUE(RReg::HiveFile(RRegRoot::CurrentUser).startsWith(vrnotest::TestRoot()));
}

TEST_F(RegistryTest, CreatingAKeyCreatesTheKeysAboveIt)
{
    bool created = false;
    EXPECT_FALSE(RReg::KeyExists(prefs));
    ASSERT_EQ(RReg::CreateKey(prefs, &created), ERROR_SUCCESS);
    EXPECT_TRUE(created);
    EXPECT_TRUE(RReg::KeyExists(prefs));
    EXPECT_TRUE(RReg::KeyExists(HKEY_CURRENT_USER.Sub("Software\\Veltrano")));
    EXPECT_EQ(RReg::SubKeys(HKEY_CURRENT_USER.Sub("Software\\Veltrano")), QStringList{"Corvada56"});
    // The flag still holds true from the first call, so this also shows that CreateKey writes
    // false into it for a key that is already there, while still answering ERROR_SUCCESS.
    ASSERT_EQ(RReg::CreateKey(prefs, &created), ERROR_SUCCESS);
    EXPECT_FALSE(created);
    EXPECT_FALSE(RReg::KeyExists(HKEY_LOCAL_MACHINE.Sub("Software\\Veltrano")));
}

// QSettings treats '/' in an INI key as a group separator. A name stored without escaping would
// come back as a sub-key "Main" holding "WndPlace", which is why the sub-keys are checked as well
// as the values. The name with '%' covers the character that INI escaping itself uses.
TEST_F(RegistryTest, ValueNamesKeepTheirSlashes)
{
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("Main/WndPlace", "0;1")), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("100%/x", "p")), ERROR_SUCCESS);
    EXPECT_TRUE(RReg::SubKeys(prefs).isEmpty());
    const std::vector<RRegValue> values = RReg::Values(prefs);
    ASSERT_EQ(values.size(), 2u);
    QStringList names;
    for (const RRegValue& v : values)
        names << v.name;
    // The header promises a stable order but not which one, so the names are sorted before they
    // are compared; '1' sorts before 'M'.
    names.sort();
    EXPECT_EQ(names, (QStringList{"100%/x", "Main/WndPlace"}));
    EXPECT_FALSE(RReg::KeyExists(prefs.Sub("Main")));
    EXPECT_EQ(RReg::Query(prefs, "Main/WndPlace")->Text(), "0;1");
    EXPECT_FALSE(RReg::Query(prefs, "Main").has_value());
}

TEST_F(RegistryTest, TextsAndBytesComeBackUnchanged)
{
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    // Texts that an INI file could alter: commas split lists, ';' and '#' can start comments,
    // outer blanks may be trimmed, and "@Variant(" is a marker QSettings uses for its own typed
    // values. The empty text must come back as a present value, not as a missing one.
    const QString texts[] = {
        "", "plain", "a,b", "a;b\\c", " lead and trail ", "\"quoted\"", "line\nbreak\ttab",
        "@Variant(x)", "key=value", "[section]", "Ünïcödé €", "#hash ;semi", QString(3000, 'x'),
    };
    int n = 0;
    for (const QString& text : texts) {
        const QString name = QString("T%1").arg(n++);
        ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText(name, text)), ERROR_SUCCESS);
        const std::optional<RRegValue> back = RReg::Query(prefs, name);
        ASSERT_TRUE(back.has_value()) << name.toStdString();
        EXPECT_EQ(back->type, DWORD(REG_SZ));
        EXPECT_EQ(back->Text(), text) << name.toStdString();
    }
    // The four bytes are 42 in little-endian order (0x2a). Binary data counts no terminator, so
    // DataSize is 4, while the text "abc" further down reaches the same 4 as three bytes plus one.
    RRegValue dword{"Count", REG_DWORD, QByteArray::fromHex("2a000000")};
    ASSERT_EQ(RReg::SetValue(prefs, dword), ERROR_SUCCESS);
    const std::optional<RRegValue> back = RReg::Query(prefs, "Count");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->type, DWORD(REG_DWORD));
    EXPECT_EQ(back->data, dword.data);
    EXPECT_EQ(back->DataSize(), 4);
    EXPECT_EQ(RRegValue::FromText("x", "abc").DataSize(), 4);
}

TEST_F(RegistryTest, WritesNeedAnExistingKeyAndDeletesAreChecked)
{
    EXPECT_EQ(RReg::SetValue(prefs, RRegValue::FromText("a", "b")), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RReg::DeleteKey(prefs), ERROR_FILE_NOT_FOUND);
    // Creating only the sub-key brings prefs into being as its parent, so the SetValue that failed
    // above now succeeds.
    ASSERT_EQ(RReg::CreateKey(prefs.Sub("Sub")), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("a", "b")), ERROR_SUCCESS);
    // A key with a sub-key is refused, so a tree has to be deleted from the bottom up, as the end
    // of this test does. The keys above a deleted key stay, even when nothing is left in them.
    EXPECT_EQ(RReg::DeleteKey(prefs), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RReg::DeleteValue(prefs, "missing"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RReg::DeleteValue(prefs, "a"), ERROR_SUCCESS);
    EXPECT_FALSE(RReg::Query(prefs, "a").has_value());
    EXPECT_EQ(RReg::DeleteKey(prefs.Sub("Sub")), ERROR_SUCCESS);
    EXPECT_EQ(RReg::DeleteKey(prefs), ERROR_SUCCESS);
    EXPECT_FALSE(RReg::KeyExists(prefs));
    EXPECT_TRUE(RReg::KeyExists(HKEY_CURRENT_USER.Sub("Software\\Veltrano\\Corvada56")));
}

TEST_F(RegistryTest, ClassesRootReadsTheUserThenTheMachine)
{
    const QString ext = ".didedu";
    EXPECT_FALSE(RReg::KeyExists(HKEY_CLASSES_ROOT.Sub(ext)));
    const RRegKey machine = HKEY_LOCAL_MACHINE.Sub("Software\\Classes\\" + ext);
    ASSERT_EQ(RReg::CreateKey(machine), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(machine, RRegValue::FromText("", "machine")), ERROR_SUCCESS);
    EXPECT_TRUE(RReg::KeyExists(HKEY_CLASSES_ROOT.Sub(ext)));
    EXPECT_EQ(RReg::Query(HKEY_CLASSES_ROOT.Sub(ext), "")->Text(), "machine");

    // The key is already visible here through the machine hive, yet it has to be created in the
    // user's hive before SetValue can write there. From then on the user's default value hides the
    // machine's, which itself stays unchanged.
    ASSERT_EQ(RReg::CreateKey(HKEY_CLASSES_ROOT.Sub(ext)), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(HKEY_CLASSES_ROOT.Sub(ext), RRegValue::FromText("", "user")), ERROR_SUCCESS);
    EXPECT_EQ(RReg::Query(HKEY_CLASSES_ROOT.Sub(ext), "")->Text(), "user");
    EXPECT_EQ(RReg::Query(HKEY_CURRENT_USER.Sub("Software\\Classes\\" + ext), "")->Text(), "user");
    EXPECT_EQ(RReg::Query(machine, "")->Text(), "machine");
}

TEST_F(RegistryTest, AChangedHiveFileIsReadAgain)
{
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("a", "1")), ERROR_SUCCESS);
    EXPECT_EQ(RReg::Query(prefs, "a")->Text(), "1");
    // No change set is open, so the next call has to go back to the file. An answer of "1" here
    // would mean that values are kept in memory between calls.
    QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
    EXPECT_FALSE(RReg::Query(prefs, "a").has_value());
    EXPECT_FALSE(RReg::KeyExists(prefs));
}

// The hive file's identity: a save replaces the file, so a new inode means it was written.
quint64 FileId(const QString& path)
{
    struct stat st {};
    // Zero stands for a file that cannot be examined, so callers check that the first identity is
    // not 0 before comparing.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

QByteArray FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(RegistryTest, AChangeSetWritesTheHiveOnceWhenItEnds)
{
    const QString hive = RReg::HiveFile(RRegRoot::CurrentUser);
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("kept", "old")), ERROR_SUCCESS);
    const quint64 before = FileId(hive);
    ASSERT_NE(before, 0u);
    {
        RRegChangeSet set;
        for (int i = 0; i < 31; ++i)
            ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText(QString("V%1").arg(i), QString::number(i))),
                      ERROR_SUCCESS);
        ASSERT_EQ(RReg::CreateKey(prefs.Sub("Bars")), ERROR_SUCCESS);
        ASSERT_EQ(RReg::DeleteValue(prefs, "kept"), ERROR_SUCCESS);
        // Inside the set the changes are seen by every call, and the file is untouched.
        EXPECT_EQ(RReg::Query(prefs, "V30")->Text(), "30");
        EXPECT_TRUE(RReg::KeyExists(prefs.Sub("Bars")));
        EXPECT_FALSE(RReg::Query(prefs, "kept").has_value());
        EXPECT_EQ(FileId(hive), before);
        // The value "kept" is already deleted in memory, but its old text must remain on disk
        // until the set ends.
        EXPECT_TRUE(FileText(hive).contains("old"));
        {
            RRegChangeSet inner;
            ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("inner", "x")), ERROR_SUCCESS);
        }
        EXPECT_EQ(FileId(hive), before) << "an inner set leaves saving to the outermost";
        // Ending the set by hand makes the save's result visible, which the destructor could not
        // return. The destructor still runs at the closing brace, on a set that has ended.
        EXPECT_EQ(set.End(), ERROR_SUCCESS);
    }
    EXPECT_NE(FileId(hive), before);
    // Everything is in the file itself, as another process would read it.
    QSettings file(hive, QSettings::IniFormat);
    const QStringList keys = file.allKeys();
    // The filter matches substrings, with 'v' in front of a value's name in the file. "vV30" fits
    // one key only, whereas "vV3" would fit both V3 and V30.
    EXPECT_TRUE(keys.filter("vV30").size() == 1) << keys.join(' ').toStdString();
    EXPECT_TRUE(keys.filter("vinner").size() == 1);
    EXPECT_TRUE(keys.filter("vkept").isEmpty());
    EXPECT_TRUE(keys.filter("Bars/k").size() == 1);
}

TEST_F(RegistryTest, AValueWrittenAgainUnchangedLeavesTheFileAlone)
{
    const QString hive = RReg::HiveFile(RRegRoot::CurrentUser);
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("a", "1")), ERROR_SUCCESS);
    const quint64 before = FileId(hive);
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("a", "1")), ERROR_SUCCESS);
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    EXPECT_EQ(FileId(hive), before);
    // Another type with the same bytes is a change.
    ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("a", "1", REG_EXPAND_SZ)), ERROR_SUCCESS);
    EXPECT_NE(FileId(hive), before);
    EXPECT_EQ(RReg::Query(prefs, "a")->type, DWORD(REG_EXPAND_SZ));
}

TEST_F(RegistryTest, ASetThatCannotSaveSaysSo)
{
    ASSERT_EQ(RReg::CreateKey(prefs), ERROR_SUCCESS);
    const QString hive = RReg::HiveFile(RRegRoot::CurrentUser);
    LONG result = ERROR_SUCCESS;
    {
        RRegChangeSet set;
        ASSERT_EQ(RReg::SetValue(prefs, RRegValue::FromText("a", "1")), ERROR_SUCCESS);
        // A folder where the hive file was: nothing can be saved in its place.
        ASSERT_TRUE(QFile::remove(hive));
        // The folder takes the hive file's own path, so the temporary file cannot be moved into
        // place when the set saves.
        ASSERT_TRUE(QDir().mkpath(hive));
        result = set.End();
    }
    // Cleared before the check, because the folder would otherwise outlive this test and SetUp
    // could not remove it for the next one.
    QDir(hive).removeRecursively();
    EXPECT_NE(result, ERROR_SUCCESS);
}

}  // namespace
