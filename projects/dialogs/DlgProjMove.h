// "Move Project Folder": moves the drawing files of a whole project, or of chosen drawings,
// into another folder, keeping each file's place under the project folder, and rewrites the
// rows to match. It scans and counts first (nothing is touched) and moves on "Move Files".
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CRDataRec;
class CRXTreeDir;
class CSbvProj;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// One drawing's part of a move.
class CSbvProjMoveEntry {
public:
    enum Action : int { None = 0, MoveFile = 1, RewritePath = 2 };
    enum Category : int { ToMove = 0, AlreadyThere = 1, Outside = 2, Error = 3 };

    int action = None;
    int category = Error;
    QString source;
    QString target;
    QString relPath;
    QString error;

    // The drawing, its file as stored and the version of its row when it was read.
    QString docId;
    QString desc;
    QString storedFile;
    QString storedRelPath;
    QByteArray version;
    // The category of the scan, which a rollback gives back.
    int scanned = Error;
    // Set once the file went to the target, so that a rollback brings it back.
    bool moved = false;
    bool rewritten = false;
};

class CDlgProjMove : public QDialog {
public:
    enum : int { Idd = 457, IdcDesc = 1004, IdcCurTree = 1466, IdcNewTree = 1467, IdcToMove = 1464,
                 IdcAlready = 1468, IdcOutside = 1469, IdcErrors = 1471, IdcProgress = 1144, IdcStatus = 1278,
                 IdcViewErrors = 1433, IdcMoveFiles = 1473 };
    enum State : int { Scanning = 0, Scanned = 1, Finished = 3 };

    // What the move asks of the program while the moved project is the open one.
    struct RHost {
        // The open project's ID.
        std::function<QString()> curProjId;
        // Closes the project, handing back the open drawing and its view.
        std::function<void(QString& docId, QString& view)> suspend;
        // Opens the drawing at the view again, or the project when no drawing was open.
        std::function<void(const QString& docId, const QString& view, const QString& projId)> resume;
    };

    explicit CDlgProjMove(RHost host, QWidget* parent = nullptr);
    ~CDlgProjMove() override;

    // Asks for the new folder, then runs the dialog; true when it ended with the move done.
    // Selected drawings (none: the whole project) may only go inside the project folder.
    bool RunMove(const CSbvProj& proj, const QStringList* selected);
    // The same with the new folder already chosen; false when the project cannot be read.
    bool Prepare(const CSbvProj& proj, const QStringList* selected, const QString& newFolder);

    // The scan: every drawing classified and counted, nothing changed.
    void ScanFiles();
    // The move of every entry with an action, the rows, then the project row; a failure of the
    // project row (or a cancel) brings every moved file and row back.
    void MoveFiles();
    // The errors as "View Errors..." lists them.
    QString ErrorReport() const;
    void ViewErrors();

    int GetState() const { return m_state; }
    int GetCount(int category) const { return m_counts[size_t(category)]; }
    const std::vector<CSbvProjMoveEntry>& GetEntries() const { return m_entries; }
    const QString& GetNewFolder() const { return m_newFolder; }
    QPushButton* GetMoveButton() const { return m_move; }
    QPushButton* GetViewErrorsButton() const { return m_viewErrors; }
    QPushButton* GetCancelButton() const { return m_cancel; }
    QLabel* GetStatus() const { return m_status; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowCounts(int done);
    void SetStatus(const char* selectedText, const char* projectText);
    bool PumpMessages();
    void Classify(CSbvProjMoveEntry& entry) const;
    // Brings back every file moved and row rewritten, the last first.
    void RollBack();
    // The counters from the categories of the first entries, with the errors beside them.
    void Recount(size_t upTo);

    RHost m_host;
    QString m_projId;
    QString m_desc;
    QString m_curFolder;
    QString m_newFolder;
    bool m_selected = false;
    QStringList m_selectedIds;
    std::unique_ptr<CSbvProj> m_proj;
    std::unique_ptr<CRDataRec> m_projRow;
    std::vector<CSbvProjMoveEntry> m_entries;
    std::array<int, 4> m_counts{};
    int m_extraErrors = 0;
    int m_state = Scanning;
    bool m_running = true;
    bool m_scanPosted = false;

    QLineEdit* m_descEdit;
    CRXTreeDir* m_curTree;
    CRXTreeDir* m_newTree;
    QLabel* m_curLabel;
    QLabel* m_newLabel;
    std::array<QLineEdit*, 4> m_countEdits{};
    QProgressBar* m_progress;
    QLabel* m_status;
    QPushButton* m_viewErrors;
    QPushButton* m_move;
    QPushButton* m_cancel;
};

// Moves a file to a path where no file is, never replacing one and never copying; false with
// the system's reason otherwise.
bool MoveFileNoReplace(const QString& from, const QString& to, QString* error);
