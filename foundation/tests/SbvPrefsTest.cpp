// The application settings object on an empty temporary home: machine fallbacks, the first
// run's copy of older settings, the database login and its secret, the data files, the stream
// library and the small options.
#include "foundation/SbvPrefs.h"

#include "foundation/DebugLogPath.h"
#include "foundation/HelpTopic.h"
#include "foundation/MsgBox.h"
#include "foundation/Strm.h"
#include "foundation/SysUtil.h"
#include "platform/registry/Registry.h"
#include "platform/secrets/Secrets.h"
#include "platform/testing/TestEnv.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace {

// Drives the settings object through simulated program starts and checks what it reads, what it
// writes and which messages it shows. Each test fills the user and machine hives, calls Restart to
// build a new object from them, then compares the object with the raw hive values. GetAppPrefs
// hands out one shared object until FreeAppPrefs drops it, so a value put directly into a hive
// generally needs a restart before the test looks for its effect. Message boxes go to a recorder,
// which also proves that quiet paths stay quiet.
const QString kPrefs = QString::fromLatin1(CSbvPrefs::kPrefsKey);
const QString kInstall = QString::fromLatin1(CSbvPrefs::kInstallKey);

// Writes past the settings object, straight into a hive. The key is created first so that the
// value has a place to go. A failed ASSERT leaves only this helper, and the calling test runs on.
void SetValue(const RRegKey& root, const QString& key, const QString& name, const QString& text)
{
    ASSERT_EQ(RReg::CreateKey(root.Sub(key)), ERROR_SUCCESS);
    ASSERT_EQ(RReg::SetValue(root.Sub(key), RRegValue::FromText(name, text)), ERROR_SUCCESS);
}

// Reads the user hive alone, with no fallback to the machine. The marker text keeps an absent
// value apart from one that is present but empty.
QString UserValue(const QString& key, const QString& name)
{
    const std::optional<RRegValue> v = RReg::Query(HKEY_CURRENT_USER.Sub(key), name);
    return v ? v->Text() : QStringLiteral("<missing>");
}

// Gives each test empty hives, an empty fallback secret file and new data and install folders.
// Only the two folder paths are set beforehand, at machine level, so a test that wants user
// settings has to write them.
class SbvPrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared object goes before its files do; otherwise the next GetAppPrefs would return
        // the object of an earlier test with that test's values.
        FreeAppPrefs();
        QFile::remove(RReg::HiveFile(RRegRoot::CurrentUser));
        QFile::remove(RReg::HiveFile(RRegRoot::LocalMachine));
        QFile::remove(RSecrets::FallbackFile());
        dataDir = vrnotest::MakeTempFolder("data");
        instDir = vrnotest::MakeTempFolder("inst");
        SetValue(HKEY_LOCAL_MACHINE, kInstall, "ProjectDir", dataDir);
        SetValue(HKEY_LOCAL_MACHINE, kInstall, "InstDir", instDir);
    }
    void TearDown() override
    {
        FreeAppPrefs();
        // The script source is static and outlives the settings object, so it is reset here to
        // keep one test's library out of the next.
        CSbvPrefs::SetScriptSource({});
    }
    // Starts the program again: a new settings object on the same hives.
    CSbvPrefs& Restart()
    {
        // This ends the life of the object behind earlier references. A login needed after a
        // restart is therefore copied, not held by reference.
        FreeAppPrefs();
        CSbvPrefs* prefs = GetAppPrefs();
        EXPECT_NE(prefs, nullptr);
        return *prefs;
    }
    // Decodes the text stored in the user hive with the current key. It shows what was saved,
    // which can differ from the login in memory: the password, for one, is empty here.
    CSbvDBLogin StoredLogin() { return DecodeDBLogin(UserValue(kPrefs, "CTreeSrvr/All"), GetAppPrefs()->GetLoginKey()); }
    QString DataFile(const char* name) const { return dataDir + "/" + name; }

    QString dataDir;
    QString instDir;
    RMsgBoxRecorder boxes;
};

TEST_F(SbvPrefsTest, EmptyHomeReadsTheMachineAndWritesTheUser)
{
    SetValue(HKEY_LOCAL_MACHINE, kPrefs, "Look/RibbonBar", "1");
    SetValue(HKEY_LOCAL_MACHINE, kPrefs, "Look/Toolbar24", "0");
    SetValue(HKEY_LOCAL_MACHINE, kPrefs, "TiffWrtBits", "8");
    // Taken before the first GetAppPrefs, so the byte comparison further down covers everything
    // the first start does to the machine hive.
    const QByteArray machine = vrnotest::ReadFile(RReg::HiveFile(RRegRoot::LocalMachine));
    CSbvPrefs* prefs = GetAppPrefs();
    ASSERT_NE(prefs, nullptr);
    // A second call returns the same object instead of building another.
    EXPECT_EQ(GetAppPrefs(), prefs);
    EXPECT_TRUE(prefs->IsRibbonBar());
    EXPECT_FALSE(prefs->IsToolbar24());
    EXPECT_EQ(prefs->GetBarProfileName(), "ProfUISRibbon");
    EXPECT_EQ(prefs->GetInstDir(), instDir);
    EXPECT_EQ(prefs->GetProjectDir(), dataDir);
    EXPECT_EQ(GetTiffWrtBits(), 8);

    // The first start writes the login, for the user only.
    EXPECT_NE(UserValue(kPrefs, "CTreeSrvr/All"), "<missing>");
    EXPECT_FALSE(RReg::Query(HKEY_LOCAL_MACHINE.Sub(kPrefs), "CTreeSrvr/All").has_value());
    EXPECT_EQ(vrnotest::ReadFile(RReg::HiveFile(RRegRoot::LocalMachine)), machine);

    // The write lands in the user hive and wins from then on: the option reads 4 while the machine
    // value stays 8.
    ASSERT_EQ(prefs->WriteStr("TiffWrtBits", "4"), ERROR_SUCCESS);
    EXPECT_EQ(GetTiffWrtBits(), 4);
    EXPECT_EQ(RReg::Query(HKEY_LOCAL_MACHINE.Sub(kPrefs), "TiffWrtBits")->Text(), "8");
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(SbvPrefsTest, LooksDefaultWithoutSettings)
{
    CSbvPrefs& prefs = Restart();
    EXPECT_FALSE(prefs.IsRibbonBar());
    EXPECT_TRUE(prefs.IsToolbar24());
    EXPECT_EQ(prefs.GetBarProfileName(), "ProfUIS24");
    EXPECT_FALSE(prefs.IsDideduRegistered());
    EXPECT_EQ(GetTiffWrtBits(), 1);
    // With the ribbon off, the toolbar size picks the profile: 24 by default, 16 once this value
    // is 0.
    SetValue(HKEY_CURRENT_USER, kPrefs, "Look/Toolbar24", "0");
    EXPECT_EQ(Restart().GetBarProfileName(), "ProfUIS16");
    SetValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\.didedu", "", "Estimate");
    EXPECT_TRUE(Restart().IsDideduRegistered());
}

TEST_F(SbvPrefsTest, FirstStartGivesALocalLoginOnTheDataFolder)
{
    // The reference stays valid through the test because nothing restarts after this line.
    const CSbvDBLogin& login = Restart().GetLogin();
    EXPECT_FALSE(login.IsServer);
    EXPECT_FALSE(GetAppPrefs()->IsClientServer());
    EXPECT_EQ(login.Folder, dataDir);
    EXPECT_TRUE(login.Address.isEmpty());
    EXPECT_TRUE(login.User.isEmpty());
    EXPECT_TRUE(login.Password.isEmpty());
    EXPECT_EQ(StoredLogin(), login);
}

TEST_F(SbvPrefsTest, OlderServerSettingsBecomeAServerLoginOnce)
{
    // The older server settings are gathered from both hives: address and folder from the user,
    // the default user name from the machine.
    SetValue(HKEY_CURRENT_USER, kPrefs, "CTreeSrvr/IPAddr", "10.1.2.3");
    SetValue(HKEY_CURRENT_USER, kPrefs, "CTreeSrvr/ProjDir", "D:\\Shared");
    SetValue(HKEY_LOCAL_MACHINE, kPrefs, "CTreeSrvr/DfltUser", "estimator");
    // A copy, since the restart at the end of the test frees the object that owns the login.
    const CSbvDBLogin login = Restart().GetLogin();
    EXPECT_TRUE(login.IsServer);
    EXPECT_TRUE(GetAppPrefs()->IsClientServer());
    EXPECT_EQ(login.Address, "10.1.2.3");
    EXPECT_EQ(login.Folder, "D:\\Shared");
    EXPECT_EQ(login.User, "estimator");
    EXPECT_TRUE(login.Password.isEmpty());
    EXPECT_EQ(StoredLogin(), login);

    // From now on only "CTreeSrvr/All" counts.
    SetValue(HKEY_CURRENT_USER, kPrefs, "CTreeSrvr/IPAddr", "10.9.9.9");
    EXPECT_EQ(Restart().GetLogin().Address, "10.1.2.3");
}

TEST_F(SbvPrefsTest, EmptyOlderServerSettingsGiveTheLocalLogin)
{
    // An address that is present but empty counts as no server, even though a project folder is
    // set beside it.
    SetValue(HKEY_CURRENT_USER, kPrefs, "CTreeSrvr/IPAddr", "");
    SetValue(HKEY_CURRENT_USER, kPrefs, "CTreeSrvr/ProjDir", "D:\\Shared");
    EXPECT_FALSE(Restart().GetLogin().IsServer);
}

TEST_F(SbvPrefsTest, LoginWithSemicolonsAndBackslashesSurvivesARoundTrip)
{
    CSbvDBLogin login;
    login.IsServer = TRUE;
    // Semicolons and backslashes stand inside the fields and also at the end of two of them, where
    // a stray separator or escape would run into the next field.
    login.Folder = "C:\\Data;Old\\Projects;";
    login.Address = "db;host\\1";
    login.Password = "p;w\\d";
    login.User = "us;er\\";
    const QString key = "018-character-key!";
    const QString text = EncodeDBLogin(login, key);
    EXPECT_FALSE(text.contains("Data"));
    EXPECT_EQ(DecodeDBLogin(text, key), login);

    CSbvDBLogin& current = Restart().GetLogin();
    // The reference makes this change the live login of the settings object; Save then stores it
    // for the next start.
    current = login;
    ASSERT_TRUE(current.Save(*GetAppPrefs()));
    EXPECT_EQ(Restart().GetLogin(), login);
}

TEST_F(SbvPrefsTest, TheSecretIsNeverInASettingsFile)
{
    const QString secret = "Pw-7d1f93ac-only-here";
    CSbvDBLogin& login = Restart().GetLogin();
    login.IsServer = TRUE;
    login.Address = "server";
    login.User = "estimator";
    login.Password = secret;
    ASSERT_TRUE(login.Save(*GetAppPrefs()));
    // Looks for the raw password bytes in both hive files, so a copy under any value name would be
    // found.
    for (RRegRoot root : {RRegRoot::CurrentUser, RRegRoot::LocalMachine}) {
        const QByteArray file = vrnotest::ReadFile(RReg::HiveFile(root));
        EXPECT_FALSE(file.contains(secret.toUtf8()));
    }
    // The byte search cannot see a password inside the encoded login, so the setting is decoded as
    // well.
    EXPECT_TRUE(StoredLogin().Password.isEmpty());
    EXPECT_EQ(StoredLogin().User, "estimator");
    // The reference to the login ends with the settings object.
    EXPECT_EQ(Restart().GetLogin().Password, secret);

    // A password that an earlier version kept in the setting moves to the secret store.
    CSbvDBLogin older = StoredLogin();
    // StoredLogin comes without a password. Putting one in and encoding it with the current key
    // builds the older form of the setting.
    older.Password = "older-secret";
    SetValue(HKEY_CURRENT_USER, kPrefs, "CTreeSrvr/All", EncodeDBLogin(older, GetAppPrefs()->GetLoginKey()));
    // One restart does the whole move: the login has the password, the setting is rewritten
    // without it and the secret store holds it.
    EXPECT_EQ(Restart().GetLogin().Password, "older-secret");
    EXPECT_TRUE(StoredLogin().Password.isEmpty());
    EXPECT_EQ(RSecrets::Read("CTreeSrvr/Password").value_or(""), "older-secret");

    // No password: nothing is kept for it.
    GetAppPrefs()->GetLogin().Password.clear();
    // Saving with an empty password removes the secret that the step above stored, instead of
    // keeping an empty entry.
    ASSERT_TRUE(GetAppPrefs()->GetLogin().Save(*GetAppPrefs()));
    EXPECT_FALSE(RSecrets::Read("CTreeSrvr/Password").has_value());
}

TEST_F(SbvPrefsTest, TheLoginKeyIsASetting)
{
    CSbvPrefs& prefs = Restart();
    const QString builtIn = prefs.GetLoginKey();
    EXPECT_EQ(builtIn.size(), 18);
    // Copied because two restarts' worth of objects are involved: this login is compared with the
    // one read by the next object.
    const CSbvDBLogin login = prefs.GetLogin();
    // The key and the encoded login change together. The next start decodes the login with the key
    // it finds, so text made with the built-in key would no longer match.
    SetValue(HKEY_LOCAL_MACHINE, kPrefs, "CTreeSrvr/Key", "another-18-char-ky");
    SetValue(HKEY_CURRENT_USER, kPrefs, "CTreeSrvr/All", EncodeDBLogin(login, "another-18-char-ky"));
    CSbvPrefs& again = Restart();
    EXPECT_EQ(again.GetLoginKey(), "another-18-char-ky");
    EXPECT_EQ(again.GetLogin(), login);
}

TEST_F(SbvPrefsTest, OlderSettingsAreCopiedForwardOnce)
{
    // Two older versions are present and disagree about the ribbon. The 4.0 tree wins and is
    // copied with its subkeys and with keys beside Preferences; the 3.0 tree is not merged in, so
    // Only30 stays absent.
    SetValue(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano40\\Preferences", "Look/RibbonBar", "1");
    SetValue(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano40\\Preferences\\Grids", "DlgDwgLst/Gui", "g");
    SetValue(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano40\\Other", "Kept", "k");
    SetValue(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano30\\Preferences", "Look/RibbonBar", "0");
    SetValue(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano30\\Preferences", "Only30", "x");

    EXPECT_TRUE(Restart().IsRibbonBar());
    EXPECT_EQ(UserValue(kPrefs, "Look/RibbonBar"), "1");
    EXPECT_EQ(UserValue(kPrefs + "\\Grids", "DlgDwgLst/Gui"), "g");
    EXPECT_EQ(UserValue("Software\\Veltrano\\Corvada56\\Other", "Kept"), "k");
    EXPECT_EQ(UserValue(kPrefs, "Only30"), "<missing>");
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // Later starts keep the user's own settings.
    SetValue(HKEY_CURRENT_USER, kPrefs, "Look/RibbonBar", "0");
    // Added to the older tree after the first start. If the copy ran again, this name would appear
    // among the current preferences.
    SetValue(HKEY_CURRENT_USER, "Software\\Veltrano\\Veltrano40\\Preferences", "New40", "n");
    EXPECT_FALSE(Restart().IsRibbonBar());
    EXPECT_EQ(UserValue(kPrefs, "New40"), "<missing>");
}

TEST_F(SbvPrefsTest, TheOldestProductKeyIsTheInstallKeyCopiedWhole)
{
    SetValue(HKEY_CURRENT_USER, kInstall, "Old", "1");
    Restart();
    EXPECT_EQ(UserValue("Software\\Veltrano\\Corvada56", "Old"), "1");
    EXPECT_TRUE(RReg::KeyExists(HKEY_CURRENT_USER.Sub(kPrefs)));
    // Changes the source after the copy. The current key still reads 1 after another start, so
    // this source too is copied a single time.
    SetValue(HKEY_CURRENT_USER, kInstall, "Old", "2");
    Restart();
    EXPECT_EQ(UserValue("Software\\Veltrano\\Corvada56", "Old"), "1");
}

TEST_F(SbvPrefsTest, InstallValuesOfTheUserWinAndLongOnesAreMissing)
{
    // SetUp already stored a machine value under this name, so the result shows that the user's
    // value is preferred.
    SetValue(HKEY_CURRENT_USER, kInstall, "InstDir", "/opt/veltrano");
    // Sits just past the limit: 520 characters are treated as no value and leave the output string
    // alone, while 519 are read.
    SetValue(HKEY_CURRENT_USER, kInstall, "Long", QString(520, 'x'));
    CSbvPrefs& prefs = Restart();
    EXPECT_EQ(prefs.GetInstDir(), "/opt/veltrano");
    QString out = "kept";
    EXPECT_FALSE(prefs.ReadLegacyValue("Long", out));
    EXPECT_EQ(out, "kept");
    SetValue(HKEY_CURRENT_USER, kInstall, "Long", QString(519, 'x'));
    EXPECT_TRUE(prefs.ReadLegacyValue("Long", out));
}

TEST_F(SbvPrefsTest, TheNewestOlderPairOfDataFilesIsCopiedToTheCurrentNames)
{
    // The 4.0 set lacks its project file and is passed over, though it is the newest. The 3.2 set
    // is the newest complete pair, so both current files come from it.
    vrnotest::WriteFile(DataFile("Veltrano40StdsData.ctr"), "stds 4.0 without its project file");
    vrnotest::WriteFile(DataFile("Veltrano32StdsData.ctr"), "stds 3.2");
    vrnotest::WriteFile(DataFile("Veltrano32ProjData.ctr"), "proj 3.2");
    vrnotest::WriteFile(DataFile("Veltrano30StdsData.ctr"), "stds 3.0");
    vrnotest::WriteFile(DataFile("Veltrano30ProjData.ctr"), "proj 3.0");
    CSbvPrefs& prefs = Restart();
    EXPECT_TRUE(prefs.InstallDataFiles());
    EXPECT_EQ(vrnotest::ReadFile(DataFile("Corvada50StdsData.ctr")), "stds 3.2");
    EXPECT_EQ(vrnotest::ReadFile(DataFile("Corvada50ProjData.ctr")), "proj 3.2");
    EXPECT_TRUE(QFile::exists(DataFile("Veltrano32ProjData.ctr")));
    // The copy leaves no partial file under the temporary name once it has finished.
    EXPECT_FALSE(QFile::exists(DataFile("Corvada50ProjData.ctr.part")));
    EXPECT_TRUE(boxes.Texts().isEmpty());

    // In place: nothing is copied again.
    vrnotest::WriteFile(DataFile("Corvada50ProjData.ctr"), "proj current");
    EXPECT_TRUE(prefs.InstallDataFiles());
    EXPECT_EQ(vrnotest::ReadFile(DataFile("Corvada50ProjData.ctr")), "proj current");

    // Only the missing one of the pair is copied.
    QFile::remove(DataFile("Corvada50StdsData.ctr"));
    EXPECT_TRUE(prefs.InstallDataFiles());
    EXPECT_EQ(vrnotest::ReadFile(DataFile("Corvada50StdsData.ctr")), "stds 3.2");
    EXPECT_EQ(vrnotest::ReadFile(DataFile("Corvada50ProjData.ctr")), "proj current");
}

TEST_F(SbvPrefsTest, MissingDataFilesEndTheStartWithTheirNames)
{
    // A standards file without its project file is no usable pair, so this one does not prevent
    // the failure.
    vrnotest::WriteFile(DataFile("SorbelStds.ctr"), "half of a pair");
    CSbvPrefs& prefs = Restart();
    EXPECT_FALSE(prefs.InstallDataFiles());
    ASSERT_EQ(boxes.Texts().size(), 1);
    const QString tail = "\n\nThis may be caused by one of the following:"
                         "\n - A required file has been accidentally deleted or moved"
                         "\n - The application registry entries have been corrupted"
                         "\n - The application has been improperly installed"
                         "\n\nThe application is terminating";
    // Both absent files are named in a single message, project first, followed by the shared
    // explanation.
    EXPECT_EQ(boxes.Texts()[0], "No project file was found:\n    " + DataFile("Corvada50ProjData.ctr") +
                                    "\nNo standards file was found:\n    " + DataFile("Corvada50StdsData.ctr") + tail);

    boxes.Clear();
    // With the project file in place the start still fails, and the message now names the
    // standards file alone.
    vrnotest::WriteFile(DataFile("Corvada50ProjData.ctr"), "proj");
    EXPECT_FALSE(prefs.InstallDataFiles());
    ASSERT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(boxes.Texts()[0], "No standards file was found:\n    " + DataFile("Corvada50StdsData.ctr") + tail);

    QString stds, proj;
    // Index 6 is the last entry of the list and 7 is past its end, which gives a null string. The
    // names are filled in without checking the disk: the project half of this pair was never
    // written.
    EXPECT_EQ(prefs.GetLegacyDataFiles(6, &stds, &proj), "2.0");
    EXPECT_EQ(stds, DataFile("SorbelStds.ctr"));
    EXPECT_TRUE(prefs.GetLegacyDataFiles(7, &stds, &proj).isNull());
}

TEST_F(SbvPrefsTest, DatabasesOnALocalDriveAreConvertedWithoutAsking)
{
    EXPECT_FALSE(Restart().HandleRemoteDBConversion(DataFile("Corvada50ProjData.ctr")));
    EXPECT_TRUE(boxes.Texts().isEmpty());
}

TEST_F(SbvPrefsTest, ManualConversionCopiesTheConverterAndShowsHelp)
{
    QList<int> topics;
    // The handler is shared by the program and this one refers to a local list, so the previous
    // handler is put back at the end of the test.
    const RHelpTopicHandler previous = SetHelpTopicHandler([&topics](int id) { topics << id; });
    vrnotest::WriteFile(instDir + "/vrnoDBCvt", "#!converter");
    // The execute bit is set on the source so that the test can check that it survives the copy.
    QFile::setPermissions(instDir + "/vrnoDBCvt", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    CSbvPrefs& prefs = Restart();

    // Yes makes the call return false with nothing copied and no help shown. No, further down,
    // returns true after copying the converter and opening the help topic.
    boxes.QueueAnswer(IDYES);
    EXPECT_FALSE(prefs.OfferManualConversion(DataFile("Corvada50ProjData.ctr")));
    ASSERT_EQ(boxes.Requests().size(), 1u);
    // The second button, No, is the default, so a bare Enter picks the manual way.
    EXPECT_EQ(boxes.Requests()[0].type, UINT(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2));
    EXPECT_TRUE(boxes.Texts()[0].contains("remote server:\n    \"" + dataDir + "\"\n\n"));
    EXPECT_FALSE(QFile::exists(DataFile("vrnoDBCvt")));
    EXPECT_TRUE(topics.isEmpty());

    boxes.Clear();
    // One reply is enough for two boxes: the question takes it, and the closing help text is
    // simply recorded.
    boxes.QueueAnswer(IDNO);
    EXPECT_TRUE(prefs.OfferManualConversion(DataFile("Corvada50ProjData.ctr")));
    EXPECT_EQ(vrnotest::ReadFile(DataFile("vrnoDBCvt")), "#!converter");
    EXPECT_TRUE(QFile::permissions(DataFile("vrnoDBCvt")) & QFile::ExeOwner);
    EXPECT_EQ(topics, QList<int>{460});
    ASSERT_EQ(boxes.Texts().size(), 2);
    EXPECT_EQ(boxes.Texts()[1],
              "Help for manual conversion has been displayed\nPress \"OK\" to exit when you are finished with the help.");

    boxes.Clear();
    // Without a converter to copy, the call still succeeds but shows one more message between the
    // question and the help text, hence three texts.
    QFile::remove(instDir + "/vrnoDBCvt");
    boxes.QueueAnswer(IDNO);
    EXPECT_TRUE(prefs.OfferManualConversion(DataFile("Corvada50ProjData.ctr")));
    ASSERT_EQ(boxes.Texts().size(), 3);
    EXPECT_EQ(boxes.Texts()[1], "Conversion program \"vrnoDBCvt\"\n will need to be manually copied to the project folder");
    SetHelpTopicHandler(previous);
}

TEST_F(SbvPrefsTest, ScriptStreamsComeFromTheResourceOrTheInstalledFile)
{
    // Set before Restart, so the new object starts with this source. Here it names a resource; the
    // source used later in the test names a file in the install folder.
    CSbvPrefs::SetScriptSource({"VrnoPrefs", 459, {}});
    CSbvPrefs& prefs = Restart();
    // The name is written in lower case on purpose: streams are found regardless of case.
    std::unique_ptr<CRStrmIn> tips = prefs.OpenScriptStream("sbvhelptips");
    ASSERT_NE(tips, nullptr);
    ASSERT_TRUE(tips->Next());
    EXPECT_EQ(tips->GetName(), "Tip");
    // A name that is not in a library that did load gives null without a message.
    EXPECT_EQ(prefs.OpenScriptStream("NoSuchStream"), nullptr);
    EXPECT_TRUE(boxes.Texts().isEmpty());

    CSbvPrefs::SetScriptSource({{}, 0, "Veltrano50Scripts.crs"});
    CSbvPrefs& shared = Restart();
    EXPECT_EQ(shared.OpenScriptStream("SbvHelpTips"), nullptr);
    ASSERT_EQ(boxes.Texts().size(), 1);
    // The file arrives after a failed attempt. The same object then opens it, so the failure is
    // not remembered, and the message count stays at one.
    ASSERT_TRUE(QFile::copy(VRNO_PREFS_SCRIPT_LIB, instDir + "/Veltrano50Scripts.crs"));
    EXPECT_NE(shared.OpenScriptStream("SbvHelpTips"), nullptr);
    EXPECT_EQ(boxes.Texts().size(), 1);
}

TEST_F(SbvPrefsTest, AMissingLibraryIsReportedAtEachAttempt)
{
    CSbvPrefs& prefs = Restart();
    // No script source is set in this test, so the library cannot be found. Two calls give two
    // messages, because the first failure is not cached.
    EXPECT_EQ(prefs.OpenScriptStream("SbvProjSchema"), nullptr);
    EXPECT_EQ(prefs.OpenScriptStream("SbvProjSchema"), nullptr);
    EXPECT_EQ(boxes.Texts(), (QStringList{"Resource 458 not found", "Resource 458 not found"}));
}

TEST_F(SbvPrefsTest, PaintManagerAngleSnapsAndTheDebugLog)
{
    CSbvPrefs& prefs = Restart();
    EXPECT_EQ(prefs.GetPaintMgr(), 3);
    prefs.WriteStr("Look/PaintMgr", "Off2010Black");
    // A named scheme changes the number from the default 3 to 4; the other name tried below leads
    // back to 3.
    EXPECT_EQ(prefs.GetPaintMgr(), 4);
    // Works on the palette of the whole application, which is why the checks read it from
    // QGuiApplication.
    prefs.ApplyPaintMgr();
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::Window), QColor(0x44, 0x44, 0x44));
    EXPECT_EQ(QGuiApplication::palette().color(QPalette::HighlightedText), QColor(Qt::black)) << "on the light highlight";
    prefs.WriteStr("Look/PaintMgr", "Off2013White");
    EXPECT_EQ(prefs.GetPaintMgr(), 3);

    // The nines show that all five flags are overwritten, zeros included. With no setting stored,
    // only the first flag is on.
    int flags[5] = {9, 9, 9, 9, 9};
    prefs.ReadAngSnap(flags);
    EXPECT_EQ(QList<int>(flags, flags + 5), (QList<int>{1, 0, 0, 0, 0}));
    prefs.WriteStr("AngSnap", "0;1;1;0;0");
    prefs.ReadAngSnap(flags);
    EXPECT_EQ(QList<int>(flags, flags + 5), (QList<int>{0, 1, 1, 0, 0}));
    const int set[5] = {1, 0, 0, 1, 0};
    // The five flags are stored as one text joined by semicolons, the same form the read above
    // accepts.
    ASSERT_TRUE(prefs.WriteAngSnap(set));
    EXPECT_EQ(UserValue(kPrefs, "AngSnap"), "1;0;0;1;0");

    // Without a name the log gets its default file name; in both cases it is placed in the data
    // folder.
    prefs.SetDebugLogFile();
    EXPECT_EQ(GetDebugLogPath(), DataFile("RDebugOut.txt"));
    prefs.SetDebugLogFile("RDebugOutXll.txt");
    EXPECT_EQ(GetDebugLogPath(), DataFile("RDebugOutXll.txt"));
}

TEST_F(SbvPrefsTest, GridEditF2IsReadAgainOnlyAfterAWrite)
{
    CSbvPrefs& prefs = Restart();
    // This first call caches the answer, so the direct change to the hive below goes unnoticed.
    EXPECT_FALSE(GetGridEditF2());
    // Changed behind the store's back: the cached value stands until something is written.
    SetValue(HKEY_CURRENT_USER, kPrefs, "Grid/EditF2", "1");
    EXPECT_FALSE(GetGridEditF2());
    // Any write through the settings object drops the cached answer, even one to an unrelated
    // name.
    prefs.WriteStr("Other", "x");
    EXPECT_TRUE(GetGridEditF2());
    EXPECT_TRUE(Restart().GetGridEditF2());
}

}  // namespace
