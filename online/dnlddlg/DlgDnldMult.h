// "Download from Planroom": the modeless queue of the open project's plan-room drawings that
// have no file yet, fetched one after the other while the user works on.
#pragma once

#include "online/dnlddlg/DlgPause.h"
#include "online/dnlddlg/DnldMgr.h"
#include "online/dnlddlg/DnldWorker.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class CSbvDnldDoc;
class CSbvDwgTag;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

class CDlgDnldMult : public QDialog {
public:
    // What the dialog asks of the command manager.
    struct Host {
        // Copies of the download documents of the open project's drawings without a file (with
        // their drawing ID and local folder); the count alone when the list is null.
        std::function<int(std::vector<std::unique_ptr<CSbvDnldDoc>>* docs)> listDwgsToDownload;
        // A fetched drawing was recorded.
        std::function<void(const CSbvDwgTag& record)> registered;
        // The clock of the timed pause.
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    };
    enum PauseState : int { Running = 0, PausedManual = 1, PausedTimed = 2, PausedViewer = 3 };

    CDlgDnldMult(Host host, QWidget* parent);
    ~CDlgDnldMult() override;

    // True when the queue may be abandoned (asked when drawings are still queued).
    bool ConfirmClose();
    void OnAdd();
    void OnPause();
    void OnDelete();
    void OnProperties();
    void OnCancel();
    // The timed pause's check.
    void OnPauseTimer();
    void PauseForSingleDnld();
    void ResumeAfterSingleDnld(const QString& remoteFileId, const QString& remoteProjId);
    void QueueDocs(std::vector<std::unique_ptr<CSbvDnldDoc>> docs);

    int GetPauseState() const { return m_pause; }
    const CSbvDnldMgr& Queue() const { return m_queue; }
    QString StatusText() const;
    QListWidget* List() const { return m_list; }

protected:
    void reject() override;  // the close box and Escape hide the dialog

private:
    void StartNext();
    void Fill();
    void UpdateButtons();
    void OnFinished(const CSbvHttpProgDnldMult::Outcome& outcome);
    void SetStatus(const QString& text);
    void ShowPausedUntil();
    void MoveSelection(int step, bool repeat);
    std::vector<int> SelectedRows() const;

    Host m_host;
    CSbvDnldMgr m_queue;
    std::unique_ptr<CSbvHttpProgDnldMult> m_worker;
    // Documents removed while the worker still had them; deleted once it is done.
    std::vector<std::unique_ptr<CSbvDnldDoc>> m_dropped;
    int m_pause = Running;
    int m_savedPause = Running;
    RPauseTime m_pauseTime;
    QTimer* m_timer;
    QLineEdit* m_current;
    QLineEdit* m_status;
    QProgressBar* m_bar;
    QPushButton* m_pauseBtn;
    QListWidget* m_list;
    QPushButton* m_first;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_last;
    QPushButton* m_delete;
    QPushButton* m_props;
};
