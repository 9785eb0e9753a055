// The application settings object and the database login.
#include "foundation/SbvPrefs.h"

#include "foundation/DebugLogPath.h"
#include "foundation/HelpTopic.h"
#include "foundation/MsgBox.h"
#include "foundation/PaintMgrKwds.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/Scramble.h"
#include "foundation/StrmLib.h"
#include "foundation/SysUtil.h"
#include "foundation/ValueList.h"
#include "platform/secrets/Secrets.h"

#include <QFile>
#include <QGuiApplication>
#include <QPalette>

#include <new>

namespace {

// The older preference keys, newest first; each is copied with its whole product key.
const char* const kOlderPrefsKeys[] = {
    "Software\\Veltrano\\Corvada50\\Preferences",
    "Software\\Veltrano\\Veltrano40\\Preferences",
    "Software\\Veltrano\\Veltrano30\\Preferences",
    "Software\\Veltrano\\Sorbel\\Preferences",
};

// The two names of a row belong together: InstallDataFiles takes an older row only when both of
// its files exist, so standards and project data never come from different older versions.
struct RDataFileRow {
    const char* version;
    const char* stds;
    const char* proj;
};

// Row 0 must stay the current version and the others run newest first, because InstallDataFiles
// searches from row 1 and stops at the first complete pair.
const RDataFileRow kDataFiles[] = {
    {"5.0", "Corvada50StdsData.ctr", "Corvada50ProjData.ctr"},
    {"4.0", "Veltrano40StdsData.ctr", "Veltrano40ProjData.ctr"},
    {"3.2", "Veltrano32StdsData.ctr", "Veltrano32ProjData.ctr"},
    {"3.1", "Veltrano31StdsData.ctr", "Veltrano31ProjData.ctr"},
    {"3.0", "Veltrano30StdsData.ctr", "Veltrano30ProjData.ctr"},
    {"2.6", "VeltranoStdsData.ctr", "VeltranoProjData.ctr"},
    {"2.0", "SorbelStds.ctr", "SorbelProj.ctr"},
};

// The conversion program of this platform, copied beside databases on a remote drive.
const QString kConverterName = QStringLiteral("vrnoDBCvt");

// The ids double as indexes into kLooks, so both tables must keep the same order and length. The
// entry with the null name closes the list.
const RKwdEntry kPaintMgrs[] = {
    {0, "Off2007Blue"}, {1, "Off2007Black"}, {2, "Off2007Silver"},
    {3, "Off2010Blue"}, {4, "Off2010Black"}, {5, "Off2010Silver"}, {6, nullptr},
};

// Window and button colours of the six looks.
struct RLookColors {
    QRgb window;
    QRgb button;
    QRgb highlight;
};
// ApplyPaintMgr indexes this table directly with the result of GetPaintMgr, so a look added to
// kPaintMgrs needs its colours here at the same position.
const RLookColors kLooks[] = {
    {0xD5E4F2, 0xDCE8F5, 0xFFD86B},  // 2007 blue
    {0x535353, 0x6A6A6A, 0xF5C364},  // 2007 black
    {0xDDE1E6, 0xE8EBEF, 0xFFD86B},  // 2007 silver
    {0xCFDDEE, 0xE4ECF7, 0xFCE396},  // 2010 blue
    {0x444444, 0x5C5C5C, 0xF2C75C},  // 2010 black
    {0xE9ECEE, 0xF4F6F7, 0xFCE396},  // 2010 silver
};

const QString kLoginValue = RPref::CTreeSrvr_All;
const QString kLoginSecret = QStringLiteral("CTreeSrvr/Password");
// The installation's login key and default server user; both may be set as settings.
const QString kLoginKeyValue = RPref::CTreeSrvr_Key;
const QString kDefaultLoginKey = QStringLiteral("Vn5#Crv!Lg8$Tk2&Qz");
const QString kDefaultServerUser = RPref::CTreeSrvr_DfltUser;

CSbvPrefs::RScriptSource g_scriptSource;
CSbvPrefs* g_prefs = nullptr;

// QString::asprintf reads %s as UTF-8, hence the conversion. The temporary byte arrays live until
// the end of the full expression, so the pointers stay valid during the call. A format may hold at
// most two %s; with one, the second argument is ignored.
QString Utf8Arg(const char* format, const QString& a, const QString& b = {})
{
    return QString::asprintf(format, a.toUtf8().constData(), b.toUtf8().constData());
}

// Copies through a temporary name in the target's folder, so that a broken copy never stands
// under the name of a current database file.
bool CopyIntoPlace(const QString& from, const QString& to)
{
    const QString part = to + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a .part file left by an interrupted run would make
    // every later copy fail.
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    // QFile::rename does not replace an existing file either, so the target has to go first. This
    // happens only once the full copy stands beside it.
    QFile::remove(to);
    if (QFile::rename(part, to))
        return true;
    QFile::remove(part);
    return false;
}

}  // namespace

// The list carries no field names, only positions. DecodeDBLogin must read the fields in exactly
// this order, and a changed order would make logins already stored come back with their fields
// mixed up.
QString EncodeDBLogin(const CSbvDBLogin& login, const QString& key)
{
    QString list;
    AppendListFlag(list, login.IsServer);
    AppendListStr(list, login.Folder);
    AppendListStr(list, login.Address);
    AppendListStr(list, login.Password);
    AppendListStr(list, login.User);
    return ScrambleText(list, key, ScrHexOut);
}

CSbvDBLogin DecodeDBLogin(const QString& text, const QString& key)
{
    const QString list = ScrambleText(text, key, ScrHexIn);
    // Each read moves pos on to the next field, so these calls cannot be reordered or skipped.
    qsizetype pos = 0;
    CSbvDBLogin login;
    login.IsServer = ReadListFlag(list, pos);
    login.Folder = ReadListStr(list, pos);
    login.Address = ReadListStr(list, pos);
    login.Password = ReadListStr(list, pos);
    login.User = ReadListStr(list, pos);
    return login;
}

void CSbvDBLogin::Load(CSbvPrefs& prefs)
{
    const QString key = prefs.GetLoginKey();
    QString stored;
    // The stored login replaces the whole object, including a password that may still be inside
    // the setting.
    if (prefs.ReadStr(kLoginValue, stored)) {
        *this = DecodeDBLogin(stored, key);
        // An empty password is the normal case, since Save strips it from the setting. The secret
        // store is then asked, and a missing secret simply becomes an empty password.
        if (Password.isEmpty()) {
            Password = RSecrets::Read(kLoginSecret).value_or(QString());
        } else if (RSecrets::Write(kLoginSecret, Password)) {
            // Written by an earlier version: the password leaves the setting once it is kept
            // in the secret store, and stays where it was when it cannot be.
            CSbvDBLogin cleared = *this;
            // Only the copy loses its password; this object keeps it for use in the running
            // session.
            cleared.Password.clear();
            prefs.WriteStr(kLoginValue, EncodeDBLogin(cleared, key));
        }
        return;
    }
    QString address, folder;
    // The older server settings count only when both address and folder are present and not empty.
    // With an address but no folder, for example, the login becomes a local one.
    if (prefs.ReadStr(RPref::CTreeSrvr_IPAddr, address) && !address.isEmpty() &&
        prefs.ReadStr(RPref::CTreeSrvr_ProjDir, folder) && !folder.isEmpty()) {
        IsServer = TRUE;
        Address = address;
        Folder = folder;
        User.clear();
        prefs.ReadStr(kDefaultServerUser, User);
    } else {
        IsServer = FALSE;
        Folder.clear();
        prefs.ReadLegacyValue(QStringLiteral("ProjectDir"), Folder);
        Address.clear();
        User.clear();
    }
    // No password is built in: local files need none, a server takes the user's own.
    Password.clear();
    // Writes the combined setting so that the next Load finds it and takes the first branch. As
    // the password is empty here, Save also removes a secret kept under the same name.
    Save(prefs);
}

BOOL CSbvDBLogin::Save(CSbvPrefs& prefs)
{
    // The setting is written from this copy, so clearing the password below does not take it from
    // the caller's login.
    CSbvDBLogin stored = *this;
    bool secretKept = true;
    if (!Password.isEmpty()) {
        secretKept = RSecrets::Write(kLoginSecret, Password);
        // Never fall back to the setting: without the secret store the password is not kept.
        stored.Password.clear();
    } else {
        // A secret left behind would be picked up again by Load, which asks the store whenever the
        // setting holds no password.
        RSecrets::Remove(kLoginSecret);
    }
    // WriteStr returns 0 on success. The setting is written even when the secret store refused the
    // password, so the folder, address and user are kept while the result still reports the
    // failure.
    const bool written = prefs.WriteStr(kLoginValue, EncodeDBLogin(stored, prefs.GetLoginKey())) == 0;
    return written && secretKept;
}

void CSbvPrefs::SetScriptSource(const RScriptSource& source) { g_scriptSource = source; }

// The order matters: older settings are copied before anything is read, so that a first run
// already sees them. Load gets this object as an argument because g_prefs is set only after the
// constructor returns; calling GetAppPrefs from here would start building a second object, and so
// on without end.
CSbvPrefs::CSbvPrefs() : CRPrefsReg(QString::fromLatin1(kPrefsKey), GetRegViewFlag())
{
    m_dideduRegistered = RegKeyExists(HKEY_CLASSES_ROOT, QStringLiteral(".didedu"), GetRegViewFlag());
    if (!RegKeyExists(HKEY_CURRENT_USER, QString::fromLatin1(kPrefsKey), GetRegViewFlag()))
        CopyOlderSettings();
    ReadBool(RPref::Look_RibbonBar, m_ribbonBar);
    ReadBool(RPref::Look_Toolbar24, m_toolbar24);
    ReadLegacyValue(QStringLiteral("InstDir"), m_instDir);
    ReadLegacyValue(QStringLiteral("ProjectDir"), m_projectDir);
    m_login = std::make_unique<CSbvDBLogin>();
    m_login->Load(*this);
}

// Defined here because the header only declares CRStrmLib, and the unique_ptr needs the complete
// type to delete it.
CSbvPrefs::~CSbvPrefs() = default;

void CSbvPrefs::CopyOlderSettings()
{
    const DWORD view = GetRegViewFlag();
    const QString prefsKey = QString::fromLatin1(kPrefsKey);
    // Cuts the last key level, so that whole products are copied:
    // "Software\Veltrano\Corvada56\Preferences" becomes "Software\Veltrano\Corvada56".
    const QString current = prefsKey.left(prefsKey.lastIndexOf(QLatin1Char('\\')));
    for (const char* older : kOlderPrefsKeys) {
        const QString key = QString::fromLatin1(older);
        const QString product = key.left(key.lastIndexOf(QLatin1Char('\\')));
        if (!RegKeyExists(HKEY_CURRENT_USER, product, view))
            continue;
        QString error;
        if (!RegCopyKeyTree(HKEY_CURRENT_USER, nullptr, product, current, view, &error)) {
            RMessageBox(Utf8Arg("Unable to create/copy registry values:\n    HKCU\\%s\nError %s", prefsKey, error));
        } else {
            // An older product without preferences must not be copied again at every start.
            RegOpenCreateKey(HKEY_CURRENT_USER, prefsKey, view);
        }
        // Only the newest product found is used, whether or not its copy succeeded, so settings of
        // several older versions are never mixed.
        return;
    }
}

BOOL CSbvPrefs::ReadLegacyValue(const QString& name, QString& out)
{
    for (const RRegKey& root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        const std::optional<RRegValue> value = RReg::Query(root.Sub(QString::fromLatin1(kInstallKey)), name);
        // A value of another type or above the size limit counts as missing, so a bad user value
        // still lets the machine's value answer. When neither fits, out keeps what it held.
        if (value && value->type == REG_SZ && value->DataSize() <= 520) {
            out = value->Text();
            return TRUE;
        }
    }
    return FALSE;
}

QString CSbvPrefs::GetDataFileNames(int row, QString* stdsName, QString* projName)
{
    // The null text is the end mark that GetLegacyDataFiles and InstallDataFiles test with isNull.
    // The output names stay untouched then.
    if (row < 0 || row >= int(std::size(kDataFiles)))
        return {};
    if (stdsName)
        *stdsName = QString::fromLatin1(kDataFiles[row].stds);
    if (projName)
        *projName = QString::fromLatin1(kDataFiles[row].proj);
    return QString::fromLatin1(kDataFiles[row].version);
}

QString CSbvPrefs::GetLegacyDataFiles(int row, QString* stdsPath, QString* projPath, bool* stdsExists,
                                      bool* projExists) const
{
    QString stdsName;
    QString projName;
    const QString version = GetDataFileNames(row, &stdsName, &projName);
    if (version.isNull())
        return {};
    QString stds = m_projectDir;
    AppendPathPart(stds, stdsName);
    QString proj = m_projectDir;
    AppendPathPart(proj, projName);
    // The file checks are made only for callers that ask for them; each output may be null on its
    // own.
    if (stdsExists)
        *stdsExists = FileExists(stds);
    if (projExists)
        *projExists = FileExists(proj);
    if (stdsPath)
        *stdsPath = stds;
    if (projPath)
        *projPath = proj;
    return version;
}

// Does nothing when both current files exist. Otherwise it looks for the newest complete older
// pair, asks about a remote drive, and copies only what is missing.
BOOL CSbvPrefs::InstallDataFiles()
{
    QString stds, proj;
    bool stdsExists = false, projExists = false;
    GetLegacyDataFiles(0, &stds, &proj, &stdsExists, &projExists);
    if (stdsExists && projExists)
        return TRUE;

    int row = 1;
    QString oldStds, oldProj;
    // If the 4.0 project file is missing but both 3.2 files exist, row 1 is passed over and the
    // search stops at row 2. The loop ends at the latest when the table does, and row then becomes
    // -1.
    for (;; ++row) {
        bool a = false, b = false;
        if (GetLegacyDataFiles(row, &oldStds, &oldProj, &a, &b).isNull()) {
            row = -1;
            break;
        }
        if (a && b)
            break;
    }

    QString message;
    BOOL result = TRUE;
    if (row < 0) {
        result = FALSE;
        if (!projExists)
            message = QStringLiteral("No project file was found:\n    ") + proj;
        if (!stdsExists) {
            if (!message.isEmpty())
                message += QLatin1Char('\n');
            message += QStringLiteral("No standards file was found:\n    ") + stds;
        }
    } else {
        // Asked before the first copy, so that choosing manual conversion leaves the data folder
        // without new database files. No message follows, as OfferManualConversion has already
        // told the user what to do.
        if (HandleRemoteDBConversion(proj))
            return FALSE;
        // A current file that exists is never overwritten. With the project file present and the
        // standards file missing, only the standards file is taken from the older pair.
        if (!projExists && !CopyIntoPlace(oldProj, proj)) {
            message = Utf8Arg("Unable to copy project file:\n    From: %s\n    To: %s", oldProj, proj);
            result = FALSE;
        }
        if (!stdsExists && !CopyIntoPlace(oldStds, stds)) {
            message = Utf8Arg("Unable to copy standards file:\n    From: %s\n    To: %s", oldStds, stds);
            result = FALSE;
        }
    }
    // Both failure paths share this explanation, appended to the text that names the files
    // concerned.
    if (!result && !message.isEmpty()) {
        message += QStringLiteral("\n\nThis may be caused by one of the following:"
                                  "\n - A required file has been accidentally deleted or moved"
                                  "\n - The application registry entries have been corrupted"
                                  "\n - The application has been improperly installed"
                                  "\n\nThe application is terminating");
        RMessageBox(message, MB_OK);
    }
    return result;
}

BOOL CSbvPrefs::HandleRemoteDBConversion(const QString& projectFilePath)
{
    // FALSE lets InstallDataFiles go on and copy by itself, which is what happens on every drive
    // that is not remote.
    if (GetPathDriveType(projectFilePath) != DRIVE_REMOTE)
        return FALSE;
    return OfferManualConversion(projectFilePath);
}

BOOL CSbvPrefs::OfferManualConversion(const QString& projectFilePath)
{
    QString folder = projectFilePath;
    StripPathName(folder);
    const QString question = Utf8Arg(
        "Your Project and/or Standards databases need conversion\nand your databases are on a remote server:\n"
        "    \"%s\"\n\nConverting the data automtically may take a\nVERY long time (up to one minute per "
        "project).\nManual coversion is HIGHLY recommended!\n\nA 100MB PROJECT FILE COULD TAKE 10 HOURS TO "
        "CONVERT!\n\nPress \"No\" and conversion help will be displayed.\n\nDo you want to continue and convert "
        "automatically?\n",
        folder);
    // "No" is the default button, so pressing Enter leads to the recommended manual way. Every
    // answer other than "Yes" is taken as manual conversion.
    if (RMessageBox(question, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2) == IDYES)
        return FALSE;
    QString from = m_instDir;
    AppendPathPart(from, kConverterName);
    QString to = m_projectDir;
    AppendPathPart(to, kConverterName);
    // A failed copy is only reported: the user can still place the program by hand, so the result
    // stays TRUE.
    if (!CopyIntoPlace(from, to))
        RMessageBox(Utf8Arg("Conversion program \"%s\"\n will need to be manually copied to the project folder",
                            kConverterName));
    ShowHelpTopic(460);
    // This box holds the program until the user has finished with the help, since the caller is
    // expected to exit on TRUE.
    RMessageBox(QStringLiteral("Help for manual conversion has been displayed\nPress \"OK\" to exit when you "
                               "are finished with the help."));
    return TRUE;
}

void CSbvPrefs::SetDebugLogFile(const QString& name)
{
    QString path = m_projectDir;
    AppendPathPart(path, name.isEmpty() ? QStringLiteral("RDebugOut.txt") : name);
    SetDebugLogPath(path);
}

std::unique_ptr<CRStrmIn> CSbvPrefs::OpenScriptStream(const QString& name)
{
    // Once a library is open it is kept, so a later SetScriptSource has no effect on this object.
    if (!m_scriptLib) {
        QString error;
        if (g_scriptSource.fileName.isEmpty()) {
            auto lib = std::make_unique<CRStrmLibRes>();
            if (lib->OpenResource(g_scriptSource.module, g_scriptSource.resourceId, &error))
                m_scriptLib = std::move(lib);
        } else {
            QString path = m_instDir;
            AppendPathPart(path, g_scriptSource.fileName);
            auto lib = std::make_unique<CRStrmLib>();
            if (lib->Open(path, &error))
                m_scriptLib = std::move(lib);
        }
        if (!m_scriptLib) {
            RMessageBox(error, MB_OK);
            return nullptr;
        }
    }
    return m_scriptLib->OpenStream(name);
}

QString CSbvPrefs::GetLoginKey()
{
    QString key;
    // An empty setting counts as missing. The key must be the same for writing and reading, so
    // changing the setting while a login is stored leaves that login unreadable.
    if (!ReadStr(kLoginKeyValue, key) || key.isEmpty())
        key = kDefaultLoginKey;
    return key;
}

const RKwdEntry* PaintMgrKwds() { return kPaintMgrs; }

int CSbvPrefs::GetPaintMgr()
{
    // 3 is Off2010Blue, the look used when the setting is missing or names no known look.
    int id = 3;
    ReadKwd(RPref::Look_PaintMgr, kPaintMgrs, id);
    return id;
}

void CSbvPrefs::ApplyPaintMgr()
{
    // The cast gives null both before an application object exists and in a program without a GUI,
    // where there is no palette to set.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    const RLookColors& look = kLooks[GetPaintMgr()];
    // This constructor takes the button colour first, then the window colour, and derives the
    // remaining roles from them. The highlight colours must therefore be set afterwards.
    QPalette palette(QColor::fromRgb(look.button), QColor::fromRgb(look.window));
    palette.setColor(QPalette::Highlight, QColor::fromRgb(look.highlight));
    // Every look highlights in a light colour: the default white text would not show on it.
    palette.setColor(QPalette::HighlightedText, Qt::black);
    QGuiApplication::setPalette(palette);
}

QString CSbvPrefs::GetBarProfileName() const
{
    // The ribbon wins: the toolbar size counts only when the ribbon is off.
    if (m_ribbonBar)
        return QStringLiteral("ProfUISRibbon");
    return m_toolbar24 ? QStringLiteral("ProfUIS24") : QStringLiteral("ProfUIS16");
}

void CSbvPrefs::ReadAngSnap(int flags[5])
{
    QString text;
    if (!ReadStr(RPref::AngSnap, text)) {
        flags[0] = 1;
        flags[1] = flags[2] = flags[3] = flags[4] = 0;
        return;
    }
    // The flags have no names in the text, so they are read in the order in which WriteAngSnap
    // appends them.
    qsizetype pos = 0;
    for (int i = 0; i < 5; ++i)
        flags[i] = ReadListFlag(text, pos);
}

BOOL CSbvPrefs::WriteAngSnap(const int flags[5])
{
    QString text;
    for (int i = 0; i < 5; ++i)
        AppendListFlag(text, flags[i] != 0);
    return WriteStr(RPref::AngSnap, text) == 0;
}

CSbvPrefs* GetAppPrefs()
{
    if (!g_prefs)
        g_prefs = new (std::nothrow) CSbvPrefs;
    return g_prefs;
}

void FreeAppPrefs()
{
    // Pointers handed out earlier become invalid here. Clearing the variable lets a later
    // GetAppPrefs build a new object instead of returning the deleted one.
    delete g_prefs;
    g_prefs = nullptr;
}

BOOL CSbvPrefs::GetGridEditF2()
{
    if (m_gridEditF2Read.Moved(this)) {
        // Reset before reading, so that a setting removed in the meantime turns the option off
        // instead of leaving the last value in force.
        m_gridEditF2 = 0;
        ReadBool(RPref::Grid_EditF2, m_gridEditF2);
    }
    return m_gridEditF2;
}

BOOL GetGridEditF2()
{
    CSbvPrefs* prefs = GetAppPrefs();
    return prefs ? prefs->GetGridEditF2() : FALSE;
}

int GetTiffWrtBits()
{
    int bits = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::TiffWrtBits, bits);
    return bits;
}
