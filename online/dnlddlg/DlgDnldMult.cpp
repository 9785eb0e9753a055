// The multi-download dialog.
#include "online/dnlddlg/DlgDnldMult.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/widgets/WndPlaceKeeper.h"
#include "model/projects/SbvDwgTag.h"
#include "online/dnld/DnldDoc.h"
#include "online/dnlddlg/DlgDnldSel.h"
#include "online/dnlddlg/DlgDocProp.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The status icons, one colour each.
QIcon StatusIcon(int status)
{
    // The table is indexed by the queue status, so its order has to follow the numeric order of
    // the status values. A new status needs a colour here and a higher upper bound below.
    static const QColor colours[] = {Qt::lightGray, QColor(0x3070d0), QColor(0x60a0a0), QColor(0xe0a000),
                                     QColor(0xd03030), QColor(0x30a040)};
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A status outside 0 to 5 is drawn with the nearest end of the table: 7 would use the last
    // colour, and no index leaves the array.
    painter.setBrush(colours[qBound(0, status, 5)]);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, 12, 12);
    return QIcon(pixmap);
}

// StReuse counts as pending although nothing has to be fetched for it, because it becomes
// StDownloaded only when StartNext passes over it.
bool IsPending(const CSbvDnldDoc& doc)
{
    return doc.QueueStat == CSbvDnldDoc::StQueued || doc.QueueStat == CSbvDnldDoc::StReuse ||
           doc.QueueStat == CSbvDnldDoc::StInProgress;
}

QPushButton* Button(const QString& text, const char* name)
{
    auto* button = new QPushButton(text);
    button->setObjectName(QLatin1String(name));
    // In a dialog, push buttons are auto-default and Enter could press one of them; that must not
    // pause or delete something by accident.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CDlgDnldMult::CDlgDnldMult(Host host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("DlgDnldMult"));
    setWindowTitle(QStringLiteral("Download from Planroom"));
    setModal(false);
    new CRWndPlaceKeeper(this, RPref::DlgDnldMult_WndPlace);
    // The callbacks use the status line and the progress bar, which are created further down. That
    // works because the constructor does not start the worker, so no report can come before the
    // widgets exist.
    m_worker = std::make_unique<CSbvHttpProgDnldMult>(CSbvHttpProgDnldMult::Host{
        [this](const QString& text) { SetStatus(text); },
        [this](double fraction) { m_bar->setValue(int(fraction * 100 + 0.5)); },
        [this](const CSbvHttpProgDnldMult::Outcome& outcome) { OnFinished(outcome); }});
    m_timer = new QTimer(this);
    // The timer fires once per start; OnPauseTimer sets it again with the wait it has worked out.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &CDlgDnldMult::OnPauseTimer);

    auto* layout = new QVBoxLayout(this);
    auto* statusBox = new QGroupBox(QStringLiteral("Status"));
    auto* grid = new QGridLayout(statusBox);
    m_current = new QLineEdit;
    m_current->setObjectName(QStringLiteral("current"));
    m_current->setReadOnly(true);
    m_status = new QLineEdit;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setReadOnly(true);
    m_bar = new QProgressBar;
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_pauseBtn = Button(QStringLiteral("&Pause..."), "pause");
    grid->addWidget(new QLabel(QStringLiteral("Now downloading :")), 0, 0);
    grid->addWidget(m_current, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Status :")), 1, 0);
    grid->addWidget(m_status, 1, 1, 1, 2);
    grid->addWidget(m_bar, 2, 0, 1, 2);
    grid->addWidget(m_pauseBtn, 2, 2);
    layout->addWidget(statusBox);

    auto* queueBox = new QGroupBox(QStringLiteral("Download Queue"));
    auto* queueRow = new QHBoxLayout(queueBox);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("queue"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setTextElideMode(Qt::ElideMiddle);
    queueRow->addWidget(m_list, 1);
    auto* side = new QVBoxLayout;
    m_first = Button(QStringLiteral("Move to First"), "first");
    m_up = Button(QStringLiteral("Move Up"), "up");
    m_down = Button(QStringLiteral("Move Down"), "down");
    m_last = Button(QStringLiteral("Move to Last"), "last");
    m_delete = Button(QStringLiteral("Delete"), "delete");
    m_props = Button(QStringLiteral("Properties..."), "properties");
    for (QPushButton* b : {m_first, m_up, m_down, m_last, m_delete, m_props})
        side->addWidget(b);
    side->addStretch();
    queueRow->addLayout(side);
    layout->addWidget(queueBox, 1);

    auto* bottom = new QHBoxLayout;
    QPushButton* add = Button(QStringLiteral("Add"), "add");
    QPushButton* hide = Button(QStringLiteral("Hide"), "hide");
    QPushButton* cancel = Button(QStringLiteral("Cancel"), "cancel");
    bottom->addWidget(add);
    bottom->addWidget(new QLabel(QStringLiteral("Downloads go on while this window is hidden.")), 1);
    bottom->addWidget(hide);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);

    connect(m_pauseBtn, &QPushButton::clicked, this, &CDlgDnldMult::OnPause);
    connect(add, &QPushButton::clicked, this, &CDlgDnldMult::OnAdd);
    connect(hide, &QPushButton::clicked, this, &QWidget::hide);
    connect(cancel, &QPushButton::clicked, this, &CDlgDnldMult::OnCancel);
    connect(m_delete, &QPushButton::clicked, this, &CDlgDnldMult::OnDelete);
    connect(m_props, &QPushButton::clicked, this, &CDlgDnldMult::OnProperties);
    connect(m_first, &QPushButton::clicked, this, [this] { MoveSelection(-1, true); });
    connect(m_up, &QPushButton::clicked, this, [this] { MoveSelection(-1, false); });
    connect(m_down, &QPushButton::clicked, this, [this] { MoveSelection(1, false); });
    connect(m_last, &QPushButton::clicked, this, [this] { MoveSelection(1, true); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgDnldMult::UpdateButtons);
    resize(560, 420);
    // Fill ends in UpdateButtons, which touches the list and the buttons, so it cannot run before
    // they have been created.
    Fill();
    // Called with a null list, the host just returns the number of drawings. OnAdd opens modal
    // windows, so it is put off until the constructor has returned and the event loop runs.
    if (m_host.listDwgsToDownload && m_host.listDwgsToDownload(nullptr) > 0)
        QTimer::singleShot(0, this, &CDlgDnldMult::OnAdd);
    m_list->setFocus();
}

CDlgDnldMult::~CDlgDnldMult()
{
    // The worker goes first. It works on documents owned by the queue or by m_dropped, and its
    // callbacks use this dialog, so none of these may be destroyed while it still runs.
    if (m_worker)
        m_worker->Abort(false);
    m_worker.reset();
}

QString CDlgDnldMult::StatusText() const { return m_status->text(); }

void CDlgDnldMult::SetStatus(const QString& text) { m_status->setText(text); }

// Row i of the list stands for entry i of the queue. The other methods use a row number directly
// as a queue index, so this has to run after each change to the number or order of entries.
void CDlgDnldMult::Fill()
{
    const std::vector<int> selected = SelectedRows();
    m_list->clear();
    for (int i = 0; i < m_queue.Count(); ++i) {
        const CSbvDnldDoc* doc = m_queue.At(i);
        auto* item = new QListWidgetItem(StatusIcon(doc->QueueStat), doc->Title, m_list);
        item->setToolTip(DnldStatusName(doc->QueueStat));
    }
    // The selection is restored by position, not by document. After the second of four entries is
    // removed, row 1 is selected again and now shows the former third; rows past the new end are
    // left out.
    for (int row : selected)
        if (row < m_list->count())
            m_list->item(row)->setSelected(true);
    UpdateButtons();
}

std::vector<int> CDlgDnldMult::SelectedRows() const
{
    // The rows come out in ascending order. Callers depend on that when they take front and back
    // as the ends of the selection, or delete from the back.
    std::vector<int> rows;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void CDlgDnldMult::UpdateButtons()
{
    const std::vector<int> rows = SelectedRows();
    bool contiguous = !rows.empty();
    bool allQueued = !rows.empty();
    for (size_t i = 0; i < rows.size(); ++i) {
        // Rows 2, 3, 4 form one block; 2 and 4 do not, because 4 is not 2 + 1. A selection with
        // gaps cannot be moved.
        contiguous = contiguous && (i == 0 || rows[i] == rows[i - 1] + 1);
        allQueued = allQueued && m_queue.At(rows[i])->QueueStat == CSbvDnldDoc::StQueued;
    }
    // Moving up also needs the row above to be queued; otherwise a waiting document would pass one
    // that is already running or finished. Moving down needs just a row below.
    const bool canUp = contiguous && allQueued && rows.front() > 0 &&
                       m_queue.At(rows.front() - 1)->QueueStat == CSbvDnldDoc::StQueued;
    const bool canDown = contiguous && allQueued && rows.back() < m_queue.Count() - 1;
    m_first->setEnabled(canUp);
    m_up->setEnabled(canUp);
    m_down->setEnabled(canDown);
    m_last->setEnabled(canDown);
    m_delete->setEnabled(!rows.empty());
    m_props->setEnabled(!rows.empty());
    m_pauseBtn->setText(m_pause != Running ? QStringLiteral("Continue") : QStringLiteral("&Pause..."));
}

void CDlgDnldMult::MoveSelection(int step, bool repeat)
{
    do {
        const std::vector<int> rows = SelectedRows();
        if (rows.empty())
            return;
        // The state of the button doubles as the stopping condition. UpdateButtons runs at the end
        // of each pass, so a repeated move goes on until the block meets the end of the list or,
        // going up, a row that is no longer queued.
        if (step < 0 ? !m_up->isEnabled() : !m_down->isEnabled())
            return;
        // The row beside the selection goes to its other side.
        if (step < 0)
            m_queue.Move(rows.front() - 1, rows.back() + 1);
        else
            m_queue.Move(rows.back() + 1, rows.front());
        Fill();
        // Fill has selected the old row numbers, which now partly show other documents. With rows
        // 2 and 3 moved up, row 1 went behind them, so rows 1 and 2 have to be selected for the
        // next pass to move the same documents.
        m_list->clearSelection();
        for (int row : rows)
            m_list->item(row + step)->setSelected(true);
        UpdateButtons();
    } while (repeat);
}

void CDlgDnldMult::OnAdd()
{
    if (!m_host.listDwgsToDownload || m_host.listDwgsToDownload(nullptr) < 1) {
        RMessageBox(QStringLiteral("There are no drawings to download"), MB_OK | MB_ICONINFORMATION, QString(), this);
        return;
    }
    std::vector<std::unique_ptr<CSbvDnldDoc>> docs;
    m_host.listDwgsToDownload(&docs);
    // A drawing already in the queue is recognised by its file ID together with its project ID.
    // The new duplicate is dropped, and the queued entry keeps its place and status.
    std::erase_if(docs, [this](const std::unique_ptr<CSbvDnldDoc>& doc) {
        return m_queue.Find(doc->RemoteFileID, doc->RemoteProjectID) != nullptr;
    });
    if (docs.empty()) {
        RMessageBox(QStringLiteral("All drawings are already queued for download"), MB_OK | MB_ICONINFORMATION, QString(), this);
        return;
    }
    // What docs holds once the dialog is accepted is what gets queued. On cancel the documents are
    // deleted on return and the queue stays as it was.
    CDlgDnldSel select(docs, this);
    if (select.exec() != QDialog::Accepted)
        return;
    QueueDocs(std::move(docs));
}

void CDlgDnldMult::QueueDocs(std::vector<std::unique_ptr<CSbvDnldDoc>> docs)
{
    // The queue takes ownership here, and a status brought along is overwritten. Duplicates are
    // not looked for, so a caller has to filter them beforehand, as OnAdd does.
    for (auto& doc : docs) {
        doc->QueueStat = CSbvDnldDoc::StQueued;
        m_queue.Add(std::move(doc));
    }
    Fill();
    StartNext();
}

void CDlgDnldMult::StartNext()
{
    // One document is downloaded at a time. Calls made while paused or busy do nothing, so it can
    // be called after any change of state; OnFinished calls it again for the next one.
    if (m_pause != Running || m_worker->IsBusy())
        return;
    int downloaded = 0, errors = 0;
    for (int i = 0; i < m_queue.Count(); ++i) {
        CSbvDnldDoc* doc = m_queue.At(i);
        // Nothing is fetched for a document marked for reuse; it is counted as downloaded in
        // passing.
        if (doc->QueueStat == CSbvDnldDoc::StReuse) {
            doc->QueueStat = CSbvDnldDoc::StDownloaded;
            ++downloaded;
            continue;
        }
        // The scan starts at the top each time, so the order of the rows is the order of download,
        // and moving a row changes what comes next.
        if (doc->QueueStat == CSbvDnldDoc::StQueued) {
            m_current->setText(doc->Title);
            m_list->scrollToItem(m_list->item(i));
            // If the worker cannot start the document, the loop goes on with the following rows,
            // and the counts below use the status the document has by then.
            if (m_worker->Start(*doc)) {
                Fill();
                return;
            }
        }
        downloaded += doc->QueueStat == CSbvDnldDoc::StDownloaded;
        errors += doc->QueueStat == CSbvDnldDoc::StError;
    }
    Fill();
    // Reached only when no queued document could be started, so the totals cover the whole queue.
    SetStatus(QString::asprintf("Complete - %d Downloaded, %d Errors", downloaded, errors));
}

void CDlgDnldMult::OnFinished(const CSbvHttpProgDnldMult::Outcome& outcome)
{
    m_current->clear();
    SetStatus(QString());
    m_bar->setValue(0);
    // A document removed meanwhile is deleted now that the worker is done with it.
    std::erase_if(m_dropped, [&outcome](const std::unique_ptr<CSbvDnldDoc>& doc) { return doc.get() == outcome.doc; });
    // outcome.doc may have been deleted by the line above. It is therefore only compared as an
    // address until it has been found in the queue, and is dereferenced after that.
    bool queued = false;
    for (int i = 0; i < m_queue.Count(); ++i)
        queued = queued || m_queue.At(i) == outcome.doc;
    if (outcome.copied && queued) {
        QString error;
        // There are three results: a record, which is passed to the host; no record with an error,
        // which marks the document as failed; and no record without an error, which changes
        // nothing.
        if (std::unique_ptr<CSbvDwgTag> record = m_queue.RegisterDownload(*outcome.doc, error)) {
            if (m_host.registered)
                m_host.registered(*record);
        } else if (!error.isEmpty()) {
            outcome.doc->QueueStat = CSbvDnldDoc::StError;
            outcome.doc->ErrorText = error;
        }
    }
    Fill();
    StartNext();
}

void CDlgDnldMult::OnPause()
{
    // The button serves both ways: in a paused state it means "Continue". The next start is left
    // to the event loop, so this handler returns first.
    if (m_pause != Running) {
        m_timer->stop();
        m_pause = Running;
        SetStatus(QString());
        UpdateButtons();
        QTimer::singleShot(0, this, &CDlgDnldMult::StartNext);
        return;
    }
    // The state is set before the abort, so that a finish reported because of it cannot start the
    // next document: StartNext returns while paused.
    m_pause = PausedManual;
    m_worker->Abort(true);
    Fill();
    CDlgPause dlg(this, m_host.now);
    // The download is already stopped while the question is open. Dismissing it means no pause
    // after all, so the queue is started again.
    if (dlg.exec() != QDialog::Accepted) {
        m_pause = Running;
        QTimer::singleShot(0, this, &CDlgDnldMult::StartNext);
    } else if (dlg.Mode() == 1) {
        // The end time is stored before the state and the text that depend on it. The first check
        // comes after one second, and later ones when TimedPauseCheck asks for them.
        m_pauseTime = dlg.Time();
        m_pause = PausedTimed;
        ShowPausedUntil();
        m_timer->start(1000);
    } else {
        SetStatus(QStringLiteral("Paused until manually continued"));
    }
    Fill();
}

// The host's clock is called without a check, unlike its other functions, so it must be set before
// a timed pause can be used.
void CDlgDnldMult::ShowPausedUntil() { SetStatus(PausedUntilText(m_pauseTime, m_host.now())); }

void CDlgDnldMult::OnPauseTimer()
{
    // A timeout that arrives after the pause was ended or replaced by another kind must not resume
    // anything.
    if (m_pause != PausedTimed)
        return;
    // Zero means the time has come; another value is the number of milliseconds until the next
    // check.
    const int next = TimedPauseCheck(m_pauseTime, m_host.now());
    if (next == 0) {
        m_pause = Running;
        SetStatus(QString());
        UpdateButtons();
        StartNext();
        return;
    }
    ShowPausedUntil();
    m_timer->start(next);
}

void CDlgDnldMult::PauseForSingleDnld()
{
    // The earlier state is kept for ResumeAfterSingleDnld, so the two calls have to come in pairs.
    // A second pause before the resume would save PausedViewer and lose the state to return to.
    m_savedPause = m_pause;
    m_pause = PausedViewer;
    m_worker->Abort(true);
    m_timer->stop();
    SetStatus(QStringLiteral("Paused for viewer download"));
    Fill();
}

void CDlgDnldMult::ResumeAfterSingleDnld(const QString& remoteFileId, const QString& remoteProjId)
{
    int index = -1;
    // An empty file ID means there is nothing to remove, and only the pause is ended. Otherwise
    // the entry is taken out of the queue, so that it is not downloaded again.
    if (!remoteFileId.isEmpty() && m_queue.Find(remoteFileId, remoteProjId, &index)) {
        std::unique_ptr<CSbvDnldDoc> doc = m_queue.TakeAt(index);
        // The worker may still hold this document after the abort, so it is kept in m_dropped
        // until OnFinished. In other cases it is deleted at the end of this block.
        if (doc.get() == m_worker->Current())
            m_dropped.push_back(std::move(doc));
        Fill();
    }
    // The dialog returns to the state it had before. A running queue starts again, a manual pause
    // gets its text back, and a timed one its text and its timer, which PauseForSingleDnld had
    // stopped.
    m_pause = m_savedPause;
    m_savedPause = Running;
    if (m_pause == Running) {
        QTimer::singleShot(0, this, &CDlgDnldMult::StartNext);
    } else if (m_pause == PausedManual) {
        SetStatus(QStringLiteral("Paused until manually continued"));
    } else {
        ShowPausedUntil();
        m_timer->start(1000);
    }
    UpdateButtons();
}

void CDlgDnldMult::OnDelete()
{
    const std::vector<int> rows = SelectedRows();
    // Finished and failed entries go without a question; the message counts just those that are
    // still pending.
    int pending = 0;
    for (int row : rows)
        pending += IsPending(*m_queue.At(row));
    if (pending > 0 &&
        RMessageBox(QString::asprintf("Selection includes %d drawings not yet downloaded.  Are you sure you wish to delete them?", pending),
                    MB_YESNO | MB_ICONQUESTION, QString(), this) != IDYES)
        return;
    // Deleting from the back keeps the remaining row numbers valid: with rows 1 and 3 selected,
    // taking 1 first would turn 3 into 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        std::unique_ptr<CSbvDnldDoc> doc = m_queue.TakeAt(*it);
        if (doc.get() == m_worker->Current()) {
            m_worker->Abort(false);
            // The entry leaves the list at once, but the object has to outlive the worker's use of
            // it.
            m_dropped.push_back(std::move(doc));
        }
    }
    Fill();
}

void CDlgDnldMult::OnProperties()
{
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    // With several rows selected, the properties of the topmost one are shown.
    CDlgDocProp dialog(*m_queue.At(rows.front()), this);
    dialog.exec();
}

bool CDlgDnldMult::ConfirmClose()
{
    const int n = m_queue.CountPending();
    // With nothing pending there is nothing to lose, so closing is agreed to without a question.
    if (n < 1)
        return true;
    return RMessageBox(QString::asprintf("There are still %d drawings queued for downloading.\n  Are you sure you wish to terminate downloading?", n),
                       MB_YESNO | MB_ICONQUESTION, QString(), this) == IDYES;
}

void CDlgDnldMult::OnCancel()
{
    if (!ConfirmClose())
        return;
    // Abort comes before the queue is emptied. The document the worker still holds is then moved
    // to m_dropped, where it waits for OnFinished.
    m_worker->Abort(true);
    for (auto& doc : m_queue.TakeAll())
        if (doc.get() == m_worker->Current())
            m_dropped.push_back(std::move(doc));
    Fill();
    // The dialog is hidden, not destroyed, so it can be shown again with an empty queue.
    hide();
}

// Escape and the window's close button both end here in a QDialog. They hide the window like the
// Hide button and leave the queue and a running download alone; stopping takes OnCancel.
void CDlgDnldMult::reject() { hide(); }
