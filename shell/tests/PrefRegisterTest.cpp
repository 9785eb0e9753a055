// What the preferences register outside their own key: the spreadsheet add-in in the add-in
// lists of the installed versions, and ".osx" link files, with what was there before put back.
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"
#include "shell/DlgPrefFile.h"
#include "shell/DlgPrefGen.h"
#include "shell/tests/ShellEnv.h"

#include <QFile>

#include <map>

namespace {

// Compares the registry before and after the add-in and the .osx file type are registered and
// taken out again. SetUp makes a temporary install folder holding an empty add-in file, since
// registration reports a missing one. Each test writes its own starting state through Set, calls
// the static register functions of the preference pages, then reads the keys back. ValuesOf
// returns a key's whole content, so a comparison also catches values left over or added by
// mistake.
class PrefRegisterTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_instDir = vrnotest::MakeTempFolder(QStringLiteral("install"));
        m_addin = m_instDir + QStringLiteral("/vrnoExcel.xll");
        QFile file(m_addin);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    static RRegKey Key(const QString& path) { return HKEY_CURRENT_USER.Sub(path); }
    static QString Office(const char* version, const char* sub)
    {
        return QStringLiteral("Software\\Microsoft\\Office\\%1\\Excel\\%2").arg(QLatin1String(version), QLatin1String(sub));
    }
    // The function has to return void for ASSERT_EQ to compile; a failed assertion leaves this
    // helper but not the test that called it.
    static void Set(const RRegKey& key, const QString& name, const QString& text)
    {
        ASSERT_EQ(RReg::CreateKey(key), ERROR_SUCCESS);
        ASSERT_EQ(RReg::SetValue(key, RRegValue::FromText(name, text)), ERROR_SUCCESS);
    }
    // The map is keyed by value name, so a key's default value appears under the empty string.
    static std::map<QString, QString> ValuesOf(const RRegKey& key)
    {
        std::map<QString, QString> values;
        for (const RRegValue& v : RReg::Values(key))
            values[v.name] = v.Text();
        return values;
    }
    QString m_instDir, m_addin;
};

TEST_F(PrefRegisterTest, TheAddinJoinsTheInstalledVersionsOnlyAndLeavesTheOpenListClosedUpOnRemoval)
{
    // Versions 12 and 11 are installed; 12 has no add-in list yet.
    Set(Key(QStringLiteral("Software\\Microsoft\\Office\\12.0")), QStringLiteral("Installed"), QStringLiteral("1"));
    // Version 11 gets no Installed value, unlike 12; a key below it is all it has to be recognised
    // by.
    Set(Key(Office("11.0", "Add-in Manager")), QStringLiteral("/opt/other.xll"), QString());
    // The flag goes in by reference and can come back changed, hence a variable. With the file in
    // place it stays true; the test of the missing file sees it turned off.
    bool on = true;
    CDlgPrefGen::RegisterExcelAddin(on, m_instDir, nullptr);
    EXPECT_TRUE(on);
    EXPECT_TRUE(m_boxes->Texts().isEmpty());
    for (const char* version : {"12.0", "11.0"}) {
        SCOPED_TRACE(version);
        EXPECT_EQ(ValuesOf(Key(Office(version, "Add-in Manager"))).count(m_addin), 1u);
    }
    // A version that was not there must not gain a key from the attempt to register.
    for (const char* version : {"14.0", "10.0", "9.0"})
        EXPECT_FALSE(RReg::KeyExists(Key(QStringLiteral("Software\\Microsoft\\Office\\%1").arg(QLatin1String(version)))));

    // Excel opens it, with another add-in named twice around it.
    const RRegKey options = Key(Office("11.0", "Options"));
    // The first name of the list carries no number. On removal OPEN goes, OPEN1 becomes OPEN,
    // OPEN2 becomes OPEN1 and OPEN3 becomes OPEN2. There is no OPEN4, so the walk stops there and
    // OPEN5 keeps its name.
    Set(options, QStringLiteral("OPEN"), QStringLiteral("/R \"%1\"").arg(m_addin));
    // Longer than the text it replaces, so the move down to OPEN must carry its full length.
    Set(options, QStringLiteral("OPEN1"), QStringLiteral("/opt/other.xll and a much longer text than the first one"));
    Set(options, QStringLiteral("OPEN2"), QStringLiteral("\"%1\"").arg(m_addin));
    Set(options, QStringLiteral("OPEN3"), QStringLiteral("/opt/third.xll"));
    Set(options, QStringLiteral("OPEN5"), QStringLiteral("/opt/past the gap.xll"));
    on = false;
    CDlgPrefGen::RegisterExcelAddin(on, m_instDir, nullptr);
    EXPECT_EQ(ValuesOf(Key(Office("11.0", "Add-in Manager"))),
              (std::map<QString, QString>{{QStringLiteral("/opt/other.xll"), QString()}}));
    // Only the first naming it goes; the rest move down a name; the list ended at the gap.
    EXPECT_EQ(ValuesOf(options), (std::map<QString, QString>{
                                     {"OPEN", "/opt/other.xll and a much longer text than the first one"},
                                     {"OPEN1", QStringLiteral("\"%1\"").arg(m_addin)},
                                     {"OPEN2", "/opt/third.xll"},
                                     {"OPEN5", "/opt/past the gap.xll"},
                                 }));
}

TEST_F(PrefRegisterTest, AMissingAddinFileIsReportedAndTakenOutEverywhere)
{
    // The add-in is listed already when its file disappears. Asking for registration then acts as
    // a removal: the entry goes, the flag is turned off and one message names the path.
    Set(Key(Office("14.0", "Add-in Manager")), m_addin, QString());
    QFile::remove(m_addin);
    bool on = true;
    CDlgPrefGen::RegisterExcelAddin(on, m_instDir, nullptr);
    EXPECT_FALSE(on);
    EXPECT_EQ(m_boxes->Texts(), QStringList{QStringLiteral("Corvada Excel Add-in File missing:\n    %1").arg(m_addin)});
    EXPECT_TRUE(ValuesOf(Key(Office("14.0", "Add-in Manager"))).empty());
}

TEST_F(PrefRegisterTest, OsxFilesRegisteredAndThePreviousOwnerPutBack)
{
    const QString ext = QStringLiteral("Software\\Classes\\.osx");
    const QString mime = QStringLiteral("Software\\Classes\\MIME\\Database\\Content Type\\osx");
    struct Case {
        const char* what;
        bool before;
    };
    for (const Case c : {Case{"another program had them", true}, Case{"nothing had them", false}}) {
        SCOPED_TRACE(c.what);
        // The first round ends with the earlier owner put back, so both keys are deleted to let
        // the second round start from nothing.
        RReg::DeleteKey(Key(ext));
        RReg::DeleteKey(Key(mime));
        if (c.before) {
            Set(Key(ext), QString(), QStringLiteral("Other.Viewer"));
            Set(Key(ext), QStringLiteral("Content Type"), QStringLiteral("text/osx"));
            // Differs from the .osx that registration writes, so a restored value can be told from
            // one left behind.
            Set(Key(mime), QStringLiteral("Extension"), QStringLiteral(".osx2"));
        }
        CDlgPrefFile::RegisterOsxFiles(true, *GetAppPrefs(), nullptr);
        EXPECT_EQ(ValuesOf(Key(ext)),
                  (std::map<QString, QString>{{QString(), "Veltrano.Document"}, {"Content Type", "osx"}}));
        EXPECT_EQ(ValuesOf(Key(mime)), (std::map<QString, QString>{{"Extension", ".osx"}}));
        CDlgPrefFile::RegisterOsxFiles(false, *GetAppPrefs(), nullptr);
        EXPECT_TRUE(m_boxes->Texts().isEmpty());
        if (c.before) {
            EXPECT_EQ(ValuesOf(Key(ext)),
                      (std::map<QString, QString>{{QString(), "Other.Viewer"}, {"Content Type", "text/osx"}}));
            EXPECT_EQ(ValuesOf(Key(mime)), (std::map<QString, QString>{{"Extension", ".osx2"}}));
        } else {
            // With no earlier owner the keys themselves have to go; emptying them would still
            // leave KeyExists true.
            EXPECT_FALSE(RReg::KeyExists(Key(ext)));
            EXPECT_FALSE(RReg::KeyExists(Key(mime)));
        }
    }
}

}  // namespace
