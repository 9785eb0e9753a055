// The folder scan of a project with its progress window and the choice of files to add.
#include "projects/widgets/DlgDocScan.h"

#include "stores/SbvProjDBMgr.h"
#include "foundation/DwgDesc.h"
#include "foundation/MsgBox.h"
#include "model/projects/DwgScan.h"
#include "model/projects/SbvProj.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Finds the drawing files below a project's folder and adds those the user leaves ticked.
// ScanAndAdd runs the whole sequence: RunScan walks the folder through a job while a local event
// loop keeps the windows alive, the database marks paths the project already has, SetPaths fills
// the tree and CheckedPaths reads the choice back. The mark is a suffix on the path string itself,
// so ScanAndAdd and SetPaths must agree on it. A disabled row is what keeps a marked file out of
// the result.
const QLatin1String kInProject("|X");

QString CountText(int visited, int selected)
{
    return QString::asprintf("%d files have been scanned and %d selected", visited, selected);
}

}  // namespace

CDlgDocScan::CDlgDocScan(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add Drawings to Project"));
    auto* layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    // Long paths lose their middle, not the file name at their end; the tip shows them whole.
    m_tree->setTextElideMode(Qt::ElideMiddle);
    layout->addWidget(m_tree);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Add"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDlgDocScan::SetPaths(const QStringList& paths)
{
    m_tree->clear();
    for (const QString& entry : paths) {
        auto* item = new QTreeWidgetItem(m_tree);
        if (entry.endsWith(kInProject)) {
            // The two characters of the mark are cut before display: "/p/b.pdf|X" shows as
            // "/p/b.pdf" with the note behind it.
            item->setText(0, entry.chopped(kInProject.size()) + QStringLiteral("  (already in the project)"));
            item->setToolTip(0, item->text(0));
            // CheckedPaths tests this same flag, so clearing it both greys the row and excludes
            // the file.
            item->setFlags(item->flags() & ~Qt::ItemIsEnabled);
            continue;
        }
        item->setText(0, entry);
        item->setToolTip(0, entry);
        // The plain path is kept apart from the displayed text, and CheckedPaths returns this
        // copy.
        item->setData(0, Qt::UserRole, entry);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
    // Wide enough for the longest path, within the screen.
    int longest = 0;
    // Measures the text as shown, so the note on files already in the project counts towards the
    // width.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        longest = std::max(longest, m_tree->fontMetrics().horizontalAdvance(m_tree->topLevelItem(i)->text(0)));
    // Room for the check box and the margins beside the text.
    const int wanted = longest + m_tree->frameWidth() * 2 + 48;
    const QScreen* screen = this->screen();
    // At most four fifths of the screen: 1536 of 1920 pixels. Without a screen there is no limit.
    const int most = screen ? screen->availableGeometry().width() * 4 / 5 : wanted;
    const QMargins margins = layout()->contentsMargins();
    const int target = std::min(wanted + margins.left() + margins.right(), most);
    resize(std::max(target, sizeHint().width()), sizeHint().height());
}

QStringList CDlgDocScan::CheckedPaths() const
{
    QStringList paths;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_tree->topLevelItem(i);
        if ((item->flags() & Qt::ItemIsEnabled) && item->checkState(0) == Qt::Checked)
            paths.append(item->data(0, Qt::UserRole).toString());
    }
    return paths;
}

QStringList CDlgDocScan::RunScan(const QString& folder, const QString& extList, QWidget* parent)
{
    // Declared first so that it outlives the timer and the progress window, whose handlers refer
    // to it.
    CRDwgScanJob job(folder, extList);
    job.Start();
    QProgressDialog progress(CountText(0, 0), QStringLiteral("Cancel"), 0, 0, parent);
    progress.setWindowTitle(QStringLiteral("Scanning for drawings"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(400);
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(100);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // The job is polled every 100 ms, and this is the one place that ends the loop, also after
        // a cancel.
        if (job.Done()) {
            loop.quit();
            return;
        }
        if (progress.wasCanceled())
            job.Cancel();
        progress.setLabelText(CountText(job.Visited(), job.Selected()));
        progress.setValue(0);
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { job.Cancel(); });
    timer.start();
    // A job that is already done needs no loop. Otherwise the timer ends it at the first tick
    // after the job finishes.
    if (!job.Done())
        loop.exec();
    return job.TakePaths();
}

bool CDlgDocScan::ScanAndAdd(const CSbvProj& proj, QWidget* parent)
{
    QString exts;
    GetDwgExtList(exts, true);
    QStringList paths = RunScan(proj.Folder, exts, parent);
    if (paths.isEmpty()) {
        RMessageBox(QString::asprintf("No drawing files found (extensions %s)", exts.toUtf8().constData()), MB_OK);
        return false;
    }
    CSbvProjDBMgr* mgr = CSbvProjDBMgr::Get();
    // A project without an ID has no drawings to compare with, so its paths all stay unmarked.
    if (!proj.ProjID.isEmpty()) {
        for (QString& path : paths) {
            if (mgr->FindDwgByFile(path, 0, &proj.ProjID))
                path += kInProject;
        }
    }
    CDlgDocScan dlg(parent);
    dlg.SetPaths(paths);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    QStringList failures;
    // One file that fails does not stop the others; the failures are gathered and shown in one
    // message.
    for (const QString& path : dlg.CheckedPaths()) {
        QString docId;
        QString error;
        if (!mgr->AddDwgFile(path, proj, docId, nullptr, &error))
            failures.append(path + QStringLiteral(": ") + error);
    }
    if (!failures.isEmpty())
        RMessageBox(QStringLiteral("These drawings could not be added:\n") + failures.join(QLatin1Char('\n')), MB_OK);
    return true;
}
