// The "Project Properties Window": creates a project or edits a copy of one; the caller stores
// the record, the automatic-backup flag and the FTP site it hands back.
#pragma once

#include "foundation/ServiceSlot.h"
#include "model/projects/DlgProjectRec.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The FTP settings of a project as the project dialog keeps them.
struct RProjFtpSite {
    QString address;
    QString settings;
    std::int64_t lastRefresh = 0;  // seconds since 1970; 0: never
};

class CDlgProject : public QDialog, public CDlgProjectRec {
public:
    // End codes besides OK and Cancel.
    enum : int { EndDelete = 3000, EndMove = 3001 };

    // What the dialog needs of other parts of the program, installed by the program's
    // composition root.
    struct Services {
        // The standard scale descriptions.
        RSlot<QStringList()> standardScales{"RDlgProjectServices.standardScales"};
        // Lets the user choose a folder; false when cancelled. Tests stand in for the folder
        // window here; without one the dialog shows its own.
        std::function<bool(const QString& caption, const QString& start, QString& chosen)> chooseFolder;
        // The FTP settings dialog, started from site; false when not confirmed.
        RSlot<bool(RProjFtpSite& site, const CSbvProj& proj)> editFtpSite{"RDlgProjectServices.editFtpSite"};
        // The stored FTP settings of a project; false when it has none.
        RSlot<bool(const QString& projId, RProjFtpSite& site)> readProjFtpSite{"RDlgProjectServices.readProjFtpSite"};
        // The extension-defaults and work-breakdown-defaults dialogs; the first is true when
        // the user kept the defaults edited there.
        RSlot<bool(bool newProj, QWidget* parent)> editExtDefaults{"RDlgProjectServices.editExtDefaults"};
        // Hands the kept extension defaults to the extension manager for the project.
        RSlot<void(const QString& projId)> saveExtDefaults{"RDlgProjectServices.saveExtDefaults"};
        RSlot<void(QWidget* parent)> editWbsDefaults{"RDlgProjectServices.editWbsDefaults"};
    };
    static Services& GetServices();

    explicit CDlgProject(QWidget* parent = nullptr);
    ~CDlgProject() override;

    // Fills the controls; false when the dialog ends before it shows (a new project whose
    // folder choice was cancelled ends with Cancel).
    bool OnInitDialog();
    void OnOK();
    void OnDeleteProject();
    void OnBrowse();
    void OnFtpSetup();
    void OnEditExtDflts();
    void OnEditWbsDflts();
    // Checks the values, with the message and the focus on the control concerned.
    bool Validate();
    bool ChooseFolder(bool firstTime);
    void SetProjGuid(const QString& guid) { GetProj().Guid = guid; }
    // The extension defaults kept in the dialog go to the project (a new project's ID is
    // known only once it is stored); nothing when they were not edited and kept.
    void SaveExtProjDflts(const QString& projId);
    bool HasKeptExtDflts() const { return m_bExtDfltsKept; }

    int exec() override;
    void accept() override { OnOK(); }

    const std::optional<RProjFtpSite>& GetFtpSite() const { return m_ftpSite; }
    // A site given before the dialog runs, as if set up with "FTP Setup".
    void SetFtpSite(const RProjFtpSite& site) { m_ftpSite = site; }
    // The control of a number of the dialog's layout.
    QWidget* Control(int id) const;

private:
    void PutControls();
    // Takes the texts of the controls into the dialog's values.
    bool GetControls();

    QLineEdit* m_pId;
    QLineEdit* m_pFolder;
    QPushButton* m_pBrowse;
    QLineEdit* m_pDesc;
    QLineEdit* m_pCustomer;
    QLineEdit* m_pLocation;
    QLineEdit* m_pType;
    QLineEdit* m_pBidDate;
    QLineEdit* m_pSize;
    QLineEdit* m_pRemote;
    QComboBox* m_pScale;
    QCheckBox* m_pAutoBackup;
    QCheckBox* m_pAutoSave;
    QCheckBox* m_pSubFolder;
    QCheckBox* m_pAutoRef;
    QCheckBox* m_pScan;
    QPushButton* m_pDelete;
    QPushButton* m_pFtp;
    QPushButton* m_pExt;
    QPushButton* m_pWbs;

    bool m_bScan = false;
    bool m_bFtpHere = false;
    std::int64_t m_bidDate = 0;
    double m_size = 0.0;
    std::optional<RProjFtpSite> m_ftpSite;
    bool m_bInitDone = false;
    bool m_bExtDfltsKept = false;
};
