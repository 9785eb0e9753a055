// The naming dialog: walks the session's pages one by one, evaluates the name mapping's
// formulas from the values typed, checks the output path and hands each page to the session's
// worker, while the next page opens on a thread of the dialog's own.
#pragma once

#include "import/session/ImpNouns.h"

#include <QDialog>
#include <QHash>

#include <array>
#include <memory>

class CREditPrmptSubst;
class CRThreadMgr;
class CVrnoImpDwgTag;
class CVrnoImpMgr;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
struct RVrnoImpReport;

class CVrnoDlgRename : public QDialog {
    Q_OBJECT

public:
    // The prompt fields, in the dialog's order.
    enum Prompt : int { PrmptUser = 0, PrmptDspl, PrmptLoc, PrmptPrfx, PrmptVers, PrmptCount };
    enum LoadState : int { LoadIdle = 0, LoadLoading = 1, LoadDiscard = 2, LoadWaiting = 3 };

    CVrnoDlgRename(CVrnoImpMgr& mgr, QWidget* parent);
    ~CVrnoDlgRename() override;

    // The first page (or the exit when there is none).
    void Start();
    // Naming started again while the dialog exists.
    void Restart();
    void OnOpenDone(std::unique_ptr<RVrnoImpReport> report);
    void ShowRotation();
    bool OutputFollowsView() const { return m_link; }
    void SetOutputFollowsView(bool on);

    void OnNext();
    void OnPrevious();
    void OnSkip();
    void OnDuplicate();

    CREditPrmptSubst* PromptEdit(int prompt) const { return m_prompts[size_t(prompt)]; }
    QLineEdit* FileEdit() const { return m_fileName; }
    QLineEdit* FolderEdit() const { return m_subFolder; }
    QLineEdit* DescEdit() const { return m_desc; }
    QLineEdit* RotationEdit() const { return m_rotation; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* PreviousButton() const { return m_prev; }
    QPushButton* SkipButton() const { return m_skip; }
    int State() const { return m_loadState; }
    int CurrentRecord() const { return m_cur; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CVrnoImpDwgTag* Record(int number) const;
    bool LoadNextPage();
    void QueueOpen(const CVrnoImpDwgTag& record, int viewRotation);
    void ShowPage(bool autoAssign);
    void LayoutRows();
    void Evaluate();
    void OnPromptChanged();
    void Advance();
    bool TakeOpenedPage();
    void EnableControls(bool on);
    void SaveViewState();
    void OnRotation();
    void OnAssignTarget(bool filePage);
    void InsertText(const QString& text);
    QString PageText() const;

    CVrnoImpMgr& m_mgr;
    std::array<CREditPrmptSubst*, PrmptCount> m_prompts{};
    std::array<QLabel*, PrmptCount> m_promptLabels{};
    QLineEdit* m_desc;
    QLineEdit* m_subFolder;
    QLineEdit* m_fileName;
    QLineEdit* m_pageFile;
    QLineEdit* m_srcSub;
    QLineEdit* m_rotation;
    QLabel* m_descLabel;
    QLabel* m_subLabel;
    QPushButton* m_next;
    QPushButton* m_prev;
    QPushButton* m_skip;
    QPushButton* m_dup;
    QPushButton* m_rotBtn;
    QPushButton* m_asnFile;
    QPushButton* m_asnFolder;

    QString m_prevUserInput;
    QString m_viewState;
    int m_fileTarget = -1;
    int m_folderTarget = -1;
    int m_viewRot = 0;
    int m_outRot = 0;
    bool m_link = true;
    int m_loadState = LoadIdle;
    int m_curSeq = 0;
    bool m_existing = false;
    int m_cur = 0;   // record numbers; 0 none
    int m_nextRec = 0;
    std::unique_ptr<RVrnoImpReport> m_finished;
    QString m_fmlaDesc;
    QString m_fmlaFolder;
    QString m_fmlaName;
    bool m_haveMap = false;
    RImpNounUsage m_usage{};
    CVrnoImpNFact m_nf;
    std::unique_ptr<CRThreadMgr> m_opener;
    // Output path → the record that will write it.
    QHash<QString, int> m_used;
};

// "View and Output Rotation": the two rotations in quarter turns and whether they go together.
class CVrnoDlgRotation : public QDialog {
    Q_OBJECT

public:
    CVrnoDlgRotation(int viewDeg, int outDeg, bool link, QWidget* parent);
    int ViewDegrees() const;
    int OutputDegrees() const;
    bool Linked() const;

private:
    std::array<class QRadioButton*, 4> m_view{};
    std::array<class QRadioButton*, 4> m_out{};
    class QCheckBox* m_link;
};
