// The application's one settings object: the preferences key of this version, the install and
// data folders, the database login, the data files of the local databases, the shipped stream
// library and a few looks and options read often.
#pragma once

#include "foundation/Prefs.h"

#include <QString>

#include <memory>

class CRStrmIn;
class CRStrmLib;
class CSbvPrefs;

// The database login: local database files, or a database server. The stored form is the
// setting "CTreeSrvr/All" (a scrambled value list that every deliverable reads); the password
// itself is kept in the user's secret store, never in the setting.
struct CSbvDBLogin {
    BOOL IsServer = FALSE;
    QString Folder;  // the folder the database files lie in as the server sees it; empty: the data folder
    QString Address;
    QString Password;
    QString User;

    // "CTreeSrvr/All" when it exists; else the older server settings, else the local login,
    // and then "CTreeSrvr/All" is written. A password found in an older "CTreeSrvr/All" moves
    // to the secret store.
    void Load(CSbvPrefs& prefs);
    // Writes "CTreeSrvr/All" and keeps the password in the secret store; FALSE when either
    // could not be written.
    BOOL Save(CSbvPrefs& prefs);

    friend bool operator==(const CSbvDBLogin&, const CSbvDBLogin&) = default;
};

// The value list of the five fields (the password before the user), scrambled into
// upper-case hexadecimal with the login key, and back.
QString EncodeDBLogin(const CSbvDBLogin& login, const QString& key);
CSbvDBLogin DecodeDBLogin(const QString& text, const QString& key);

class CSbvPrefs : public CRPrefsReg {
public:
    static constexpr char kPrefsKey[] = "Software\\Veltrano\\Corvada56\\Preferences";
    // The install key, with the values "InstDir" and "ProjectDir" that the installer writes.
    static constexpr char kInstallKey[] = "Software\\Veltrano\\Sorbel";

    // Where the shipped stream library comes from: a resource of the program's module (the
    // main program: "Veltrano" 458), or, with a file name, that file in the install folder
    // (the shared libraries). Set before the first OpenScriptStream.
    struct RScriptSource {
        QString module = QStringLiteral("Veltrano");
        int resourceId = 458;
        QString fileName;
    };
    static void SetScriptSource(const RScriptSource& source);

    // Copies the newest older product key on a user's first run, then reads the looks, the
    // install values and the login.
    CSbvPrefs();
    ~CSbvPrefs() override;

    // A text value of the install key, the user's first, then the machine's; up to 520 bytes.
    BOOL ReadLegacyValue(const QString& name, QString& out);

    // 1 when the current database files are in the data folder, copying the newest older pair
    // into place when they are missing; 0 (after a message) ends the program.
    BOOL InstallDataFiles();
    // 1 when the databases lie on a remote drive and the user chose to convert them by hand:
    // the program must exit.
    BOOL HandleRemoteDBConversion(const QString& projectFilePath);
    // The question of HandleRemoteDBConversion, asked for a project file on a remote drive.
    BOOL OfferManualConversion(const QString& projectFilePath);
    // The row of the data-file table: row 0 the current files, then older versions. Paths are
    // the data folder joined with the names. The version text, or a null text past the end.
    QString GetLegacyDataFiles(int row, QString* stdsPath, QString* projPath, bool* stdsExists = nullptr,
                               bool* projExists = nullptr) const;

    // The debug log becomes the data folder joined with the name ("RDebugOut.txt" for none).
    void SetDebugLogFile(const QString& name = {});

    // A stream of the shipped library, opened on first use; a library that cannot be opened
    // is reported and tried again on the next call. Null when there is no such stream.
    std::unique_ptr<CRStrmIn> OpenScriptStream(const QString& name);

    BOOL IsClientServer() const { return m_login && m_login->IsServer; }
    const CSbvDBLogin& GetLogin() const { return *m_login; }
    CSbvDBLogin& GetLogin() { return *m_login; }

    // The key that scrambles "CTreeSrvr/All", shared by every deliverable: the setting
    // "CTreeSrvr/Key", else the installation's default.
    QString GetLoginKey();

    // "Look/PaintMgr" as 0 to 5; 3 when missing or unknown.
    int GetPaintMgr();
    // Gives the application the palette of GetPaintMgr.
    void ApplyPaintMgr();
    // "ProfUISRibbon", "ProfUIS24" or "ProfUIS16".
    QString GetBarProfileName() const;

    // "AngSnap": five flags of the polar snap angles; missing: only the first is on.
    void ReadAngSnap(int flags[5]);
    BOOL WriteAngSnap(const int flags[5]);

    // "Grid/EditF2", read again only after a setting was written.
    BOOL GetGridEditF2();

    BOOL IsRibbonBar() const { return m_ribbonBar; }
    BOOL IsToolbar24() const { return m_toolbar24; }
    BOOL IsDideduRegistered() const { return m_dideduRegistered; }
    const QString& GetInstDir() const { return m_instDir; }
    const QString& GetProjectDir() const { return m_projectDir; }

private:
    void CopyOlderSettings();

    int m_ribbonBar = 0;
    int m_dideduRegistered = 0;
    int m_toolbar24 = 1;
    QString m_instDir;
    QString m_projectDir;
    std::unique_ptr<CRStrmLib> m_scriptLib;
    std::unique_ptr<CSbvDBLogin> m_login;
    int m_gridEditF2 = 0;
    CRPrefsStamp m_gridEditF2Read;
};

// The one settings object, made on first use; null when it could not be made (the next call
// tries again).
CSbvPrefs* GetAppPrefs();
// Deletes it (the application's exit).
void FreeAppPrefs();

// "Grid/EditF2" of the settings object (0 when missing or without one).
BOOL GetGridEditF2();
// "TiffWrtBits", 1 when missing.
int GetTiffWrtBits();
