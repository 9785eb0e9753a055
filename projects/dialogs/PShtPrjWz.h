// "New Project": the two-page wizard for the project of a drawing viewed outside any project. It
// writes nothing to the project database; it keeps the option choices as the settings' new
// defaults and hands its values back to the caller, which makes the folder and the project.
#pragma once

#include <QWizard>

#include <cstdint>

class CPPgPrjWzDflt;
class CPPgPrjWzPrj;
class CSbvDwgSource;
class CSbvProj;

class CPShtPrjWz : public QWizard {
public:
    explicit CPShtPrjWz(const QString& caption, QWidget* parent = nullptr);
    ~CPShtPrjWz() override;

    // Fills the sheet from the project record and the drawing's plan-room source (none for a
    // drawing without one; borrowed for the sheet's life).
    void LoadFromProj(const CSbvProj& proj, const CSbvDwgSource* source);
    // The caller may make the project from the loaded values without showing the wizard: the
    // source gives a web path, "AutoProj" is on and the default folder does not exist yet.
    bool CanSkip() const;
    // The default folder: the base folder of new projects followed by the web path (whole or
    // its last folder), or by the description when there is none. The path's names are made
    // valid file names and "." and ".." are dropped, so the folder stays under the base.
    void BuildDefaultFolder();
    // The values the caller takes into the new project record after Finish (or a skip).
    void StoreToProj(CSbvProj& proj) const;

    // Each stores the flag and writes it at once as the setting's new default.
    void SetAutoBackup(bool on);
    void SetAutoRefresh(bool on);
    void SetAutoSave(bool on);
    void SetUseSubFolders(bool on);
    // The folder-naming mode (1: the whole web path, 0: its last folder), written to
    // "FolderProjAll"; the default folder is built again.
    void SetFolderFromWholePath(int whole);

    bool GetAutoBackup() const { return m_autoBackup; }
    bool GetAutoRefresh() const { return m_autoRefresh; }
    bool GetAutoSave() const { return m_autoSave; }
    bool GetUseSubFolders() const { return m_useSubFolders; }
    int GetWholePath() const { return m_wholePath; }
    bool IsExisting() const { return m_exists; }

    std::int64_t m_bidDate = 0;
    double m_size = 0.0;
    QString m_customer;
    QString m_desc;
    QString m_folder;
    QString m_location;
    QString m_projType;
    QString m_remoteId;
    QString m_scale;

    CPPgPrjWzDflt* GetDfltPage() const { return m_pDflt; }
    CPPgPrjWzPrj* GetPrjPage() const { return m_pPrj; }

private:
    bool m_autoBackup = false;
    bool m_autoRefresh = false;
    bool m_autoSave = true;
    bool m_useSubFolders = true;
    int m_wholePath = 0;
    bool m_exists = false;
    const CSbvDwgSource* m_source = nullptr;
    CPPgPrjWzDflt* m_pDflt;
    CPPgPrjWzPrj* m_pPrj;
};
