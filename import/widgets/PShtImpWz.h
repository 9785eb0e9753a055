// "Initialize Import Session": where the outputs go (a project, new or existing, or a root
// folder) and the name mapping with the first sequence number.
#pragma once

#include "import/session/ImpNouns.h"
#include "model/import/VrnoNmMap.h"
#include "model/projects/SbvProj.h"

#include <QWizard>
#include <QWizardPage>

class CRXTreeDir;
class CVrnoImpMgr;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CPPgImpWzProj : public QWizardPage {
    Q_OBJECT

public:
    CPPgImpWzProj(CVrnoImpMgr& mgr, QWidget* parent = nullptr);
    void initializePage() override;
    bool validatePage() override;

    QComboBox* ProjCombo() const { return m_projCombo; }
    QLineEdit* DescEdit() const { return m_desc; }
    // The folder the outputs go to, shown as a path of folders.
    CRXTreeDir* FolderTree() const { return m_tree; }
    QRadioButton* NoProjChoice() const { return m_noProj; }
    QPushButton* BrowseButton() const { return m_browse; }
    QCheckBox* UploadBox() const { return m_upload; }
    // The project this run of the wizard added, empty when none.
    QString CreatedProjId() const { return m_created; }

private:
    void OnProjectChanged();
    void OnAssignChanged();
    void OnBrowse();
    bool AssignToProject() const;
    void ShowFolder(const QString& folder);
    // Offered only for a stored project whose FTP site has an upload login.
    void UpdateUploadOption();

    CVrnoImpMgr& m_mgr;
    QRadioButton* m_proj;
    QRadioButton* m_noProj;
    QComboBox* m_projCombo;
    QLineEdit* m_projId;
    QLineEdit* m_desc;
    QComboBox* m_scale;
    QLabel* m_folderLabel;
    CRXTreeDir* m_tree;
    QPushButton* m_browse;
    QCheckBox* m_upload;
    std::vector<CSbvProj> m_projs;
    QString m_rootFolder;
    QString m_projFolder;
    QString m_created;
};

class CPPgImpWzNmMap : public QWizardPage {
    Q_OBJECT

public:
    CPPgImpWzNmMap(CVrnoImpMgr& mgr, QWidget* parent = nullptr);
    void initializePage() override;
    bool validatePage() override;

    QComboBox* MapCombo() const { return m_mapCombo; }
    QLineEdit* SeqEdit() const { return m_seq; }
    QLineEdit* SampleName() const { return m_sampleName; }
    QLineEdit* SampleDesc() const { return m_sampleDesc; }
    QLineEdit* SampleFolder() const { return m_sampleFolder; }
    QComboBox* FileAssign() const { return m_asnFile; }
    QComboBox* FolderAssign() const { return m_asnFolder; }

private:
    void OnMappingChanged();
    void ComputeSamples(bool refill);

    CVrnoImpMgr& m_mgr;
    CVrnoNmMapArray m_maps;
    CVrnoNmMap m_current;
    CVrnoImpNFact m_nf;
    bool m_firstShow = true;
    QComboBox* m_mapCombo;
    QLineEdit* m_seq;
    QLineEdit* m_sampleDesc;
    QLineEdit* m_sampleFolder;
    QLineEdit* m_sampleName;
    QComboBox* m_asnFile;
    QComboBox* m_asnFolder;
};

class CPShtImpWz : public QWizard {
    Q_OBJECT

public:
    CPShtImpWz(CVrnoImpMgr& mgr, QWidget* parent = nullptr);
    CPPgImpWzProj* ProjPage() const { return m_proj; }
    CPPgImpWzNmMap* NmMapPage() const { return m_nmMap; }

private:
    CPPgImpWzProj* m_proj;
    CPPgImpWzNmMap* m_nmMap;
};
