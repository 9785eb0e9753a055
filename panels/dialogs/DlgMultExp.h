// "Project List Backup": which projects, the kind of file, the destination and how the backup
// is logged; and the backup run over the chosen projects with its file names.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

class CRXTreeDir;
class QAbstractButton;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CDlgMultExp : public QDialog {
public:
    enum : int { Idd = 394 };
    enum Which : int { FocusProject = 0, SelectedProjects = 1, ChangedProjects = 2 };
    enum Type : int { InfoOnly = 0, Zip = 1 };
    enum Dest : int { OwnFolders = 0, ChosenFolder = 1 };
    enum Log : int { LogNone = 0, LogAuto = 1, LogManual = 2 };
    enum : int { IdcFocus = 1333, IdcSelected = 1334, IdcChanged = 1335, IdcInfoOnly = 1336, IdcZip = 1337,
                 IdcUnused = 1155, IdcOwnFolders = 1338, IdcChosen = 1339, IdcTree = 1340, IdcBrowse = 1105,
                 IdcSubFolders = 1156, IdcLogNone = 1341, IdcLogAuto = 1342, IdcLogManual = 1343 };

    explicit CDlgMultExp(QWidget* parent = nullptr);
    ~CDlgMultExp() override;

    // Set by the caller before exec.
    QString m_strFocusDesc;
    int m_nChanged = 0;
    int m_nSelected = 0;
    int m_nWhich = SelectedProjects;
    // The choices, read when OK is pressed.
    int m_nType = InfoOnly;
    int m_bUnused = 0;
    int m_nDest = OwnFolders;
    QString m_strFolder;
    int m_bSubFolders = 0;
    int m_nLog = LogManual;

    int exec() override;
    void accept() override;
    // The choices of the controls, then which controls may be used.
    void ReadControls();
    void UpdateEnabling();
    void OnBrowse();

    QRadioButton* Radio(int id) const;
    QCheckBox* Check(int id) const;

private:
    void ShowControls();

    CRXTreeDir* m_tree = nullptr;
    QPushButton* m_browse = nullptr;
};

// The file name of a backup or export: "<valid description>-<fixed>-<ProjID><day>.<ext>", the
// fixed part "ManualBackup" unless automatic ("AutoExport" or the setting "AutoExportFixed"),
// the day part "-<weekday>" for automatic ones when "AutoExportDay" is set.
QString BackupFileName(const QString& desc, const QString& projId, bool automatic, const QString& ext);

// One project to back up.
struct RBackupProj {
    QString projId;
    QString desc;
    QString folder;
};

// Backs up the projects in order with the dialog's choices, each to a complete file that
// replaces an earlier one only when written; logs the start time of each one written. A
// failure asks whether to go on (after the last one it is shown); a cancel ends the run. The
// number of projects written.
int RunProjectBackup(const std::vector<RBackupProj>& projs, const CDlgMultExp& choices, QWidget* parent);
