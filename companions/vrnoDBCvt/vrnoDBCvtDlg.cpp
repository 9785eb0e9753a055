// The conversion window: copying the newest older pair of databases forward, then opening
// both through the converter, with every step in the log.
#include "companions/vrnoDBCvt/vrnoDBCvtDlg.h"

#include "companions/vrnoDBCvt/DbFileGuard.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Drives a one-shot database conversion from a single button, moving from Ready through Running to
// Done. OnStart runs CopyDatabases, which settles the two file paths, and then ConvertDatabases,
// which backs both files up and passes each to ConvertOne. The work runs on the window's own
// thread, so the display stays alive only because Show handles waiting events after each update.
// Finished steps gather in m_log, while passing status and the converter's progress are drawn
// after it and vanish with the next update.
const QString kNewLine = QStringLiteral("\r\n");

}  // namespace

// The opening prompt is set through AddLogPara, so it disappears at the first update and never
// becomes part of GetLog.
CvrnoDBCvtDlg::CvrnoDBCvtDlg(const QString& dataFolder, QWidget* parent)
    : QDialog(parent), m_dataFolder(dataFolder.isEmpty() ? QCoreApplication::applicationDirPath() : dataFolder)
{
    setWindowTitle(QStringLiteral("vrnoDBCvt - Veltrano Database Conversion"));
    m_edit = new QPlainTextEdit(this);
    m_edit->setReadOnly(true);
    m_edit->setMinimumSize(460, 215);
    m_start = new QPushButton(QStringLiteral("Start"), this);
    m_start->setFixedWidth(75);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    connect(m_start, &QPushButton::clicked, this, &CvrnoDBCvtDlg::OnStart);
    m_start->setFocus();
    AddLogPara(QStringLiteral("Press the \"Start\" button to begin conversion"));
}

CvrnoDBCvtDlg::~CvrnoDBCvtDlg() = default;

// One button serves the whole life of the window, and m_state decides what a click means. A
// finished window is not reset to Ready, so a second conversion needs a new window.
void CvrnoDBCvtDlg::OnStart()
{
    switch (m_state) {
    case Ready:
        m_start->setText(QString());
        // This must be set before the work begins: Show handles events during the work, so another
        // click can re-enter OnStart and would otherwise start a second conversion inside the
        // first.
        m_state = Running;
        // A failed copy skips the conversion, and the failing step has already logged its own
        // reason.
        m_completed = CopyDatabases() && ConvertDatabases();
        if (m_completed)
            AddLog(QStringLiteral("==== Conversion Completed ===="), true);
        m_state = Done;
        m_start->setText(QStringLiteral("Close"));
        break;
    case Running:
        // Pressed while the work runs and the window's messages are handled.
        break;
    default:
        accept();
        break;
    }
}

// The existence flags are written only when the row exists, so callers start them at false.
BOOL CvrnoDBCvtDlg::MakeDataPath(int row, QString& stdsPath, QString& projPath, bool& stdsExists,
                                 bool& projExists) const
{
    QString stdsName;
    QString projName;
    if (CSbvPrefs::GetDataFileNames(row, &stdsName, &projName).isNull())
        return FALSE;
    stdsPath = m_dataFolder;
    AppendPathPart(stdsPath, stdsName);
    projPath = m_dataFolder;
    AppendPathPart(projPath, projName);
    stdsExists = FileExists(stdsPath);
    projExists = FileExists(projPath);
    return TRUE;
}

// Makes sure both current files are in place, filling in only what is missing from an older pair.
// It also sets m_projectFile and m_standardsFile, which ConvertDatabases relies on, so it has to
// run first.
BOOL CvrnoDBCvtDlg::CopyDatabases()
{
    AddLogPara(QStringLiteral("Copying Databases..."));
    bool stdsExists = false;
    bool projExists = false;
    // Row 0 of the table holds the current names; the rows from 1 on are the older ones tried
    // below.
    MakeDataPath(0, m_standardsFile, m_projectFile, stdsExists, projExists);
    if (projExists) {
        AddLog(QStringLiteral("Project Database exists:\r\n  %1").arg(m_projectFile), false);
        if (stdsExists) {
            AddLog(QStringLiteral("Standards Database exists:\r\n  %1").arg(m_standardsFile), true);
            return TRUE;
        }
    }
    QString oldStds;
    QString oldProj;
    bool oldStdsExists = false;
    bool oldProjExists = false;
    for (int row = 1; MakeDataPath(row, oldStds, oldProj, oldStdsExists, oldProjExists); ++row) {
        // Only a row with both files counts, even if just one is needed. With half a pair in row 1
        // and a full pair in row 2, row 2 is used.
        if (!oldStdsExists || !oldProjExists)
            continue;
        BOOL result = TRUE;
        // Copies overwrite, as a missing file's name may still be taken by a side file.
        auto copy = [&](const QString& from, const QString& to, const char* done, const char* failed) {
            // QFile::copy refuses to write over an existing file, so the target has to go first.
            QFile::remove(to);
            const bool ok = QFile::copy(from, to);
            AddLog(QString::fromLatin1(ok ? done : failed).arg(from, to), false);
            if (!ok)
                result = FALSE;
        };
        // A current file that already exists is kept. If only the standards file is missing, only
        // that one is copied. Both copies are attempted even when the first fails, so the log
        // tells the outcome of each.
        if (!projExists)
            copy(oldProj, m_projectFile, "Project data copied\r\n  From: %1\r\n  To: %2",
                 "Unable to copy project file:\r\n  From: %1\r\n  To: %2");
        if (!stdsExists)
            copy(oldStds, m_standardsFile, "Standards data copied\r\n  From: %1\r\n  To: %2",
                 "Unable to copy standards file:\r\n  From: %1\r\n  To: %2");
        // The copy messages were added without being shown, so they are brought to the window here
        // in one update.
        Show(m_log);
        return result;
    }
    AddLog(QStringLiteral("Project and Standards files not found.\r\n==== Conversion Aborted ===="), true);
    return FALSE;
}

// Nothing is changed until both files are known to be free and both have backups. The project file
// goes first, and the standards file is touched only if that succeeded; a failure in either leads
// to restoring the pair, so the two stay at matching stages.
BOOL CvrnoDBCvtDlg::ConvertDatabases()
{
    const QStringList files = {m_projectFile, m_standardsFile};
    QString why;
    for (const QString& path : files) {
        if (DbFileInUse(path, &why)) {
            AddLog(why + QStringLiteral("\r\n==== Conversion terminated ===="), true);
            return FALSE;
        }
    }
    // The only copy of each database is never converted without a copy kept beside it.
    CRDbBackup backup;
    if (!backup.Make(files, &why)) {
        AddLog(why + QStringLiteral("\r\n==== Conversion terminated ===="), true);
        return FALSE;
    }
    AddLog(QStringLiteral("Databases backed up:\r\n  %1\r\n  %2").arg(backup.Copies()[0], backup.Copies()[1]), true);
    // Collects the saved older files that the converter leaves behind, which Restore is given
    // along with its own knowledge of the backups.
    QStringList made;
    AddLogPara(QStringLiteral("Converting project file"));
    bool ok = ConvertOne(m_projectFile, QStringLiteral("SbvProjSchema"), QStringLiteral("0015"),
                         QStringLiteral("Project"), made);
    if (ok) {
        AddLogPara(QStringLiteral("Converting standards file"));
        ok = ConvertOne(m_standardsFile, QStringLiteral("SbvStdsSchema"), QStringLiteral("0010"),
                        QStringLiteral("Standards"), made);
    }
    if (ok)
        return TRUE;
    if (backup.Restore(made, &why))
        AddLog(QStringLiteral("Databases restored from the backup copies"), true);
    else
        AddLog(why, true);
    // A successful restore still means the conversion failed, so the caller never logs completion
    // here.
    return FALSE;
}

bool CvrnoDBCvtDlg::ConvertOne(const QString& path, const QString& schema, const QString& version,
                               const QString& what, QStringList& made)
{
    CRDCvtBaseSbv converter;
    converter.SetQuiet(true);
    // During OpenDatabase the converter reports back through Open, SetTableLine and the
    // wait-cursor methods of this window, which outlives the local converter.
    converter.SetProgress(this);
    std::unique_ptr<CRDBaseCtr> db = converter.OpenDatabase(schema, path, version, TRUE);
    if (!db) {
        AddLog(QStringLiteral("%1 database conversion failed\r\n==== Conversion terminated ====").arg(what), true);
        return false;
    }
    // The database is closed before the fix-up below opens the same path again.
    db.reset();
    if (converter.IsConverted()) {
        // Recorded before the fix-up, so that a failure there still hands the saved file to
        // Restore.
        made << CRDCvtBase::SavedPath(path, converter.GetOldVersion());
        // The project database's own fix-up, as the program runs it after converting.
        if (schema == QLatin1String("SbvProjSchema")) {
            std::unique_ptr<CSbvProjDBMgr> mgr = CSbvProjDBMgr::OpenConverted(path, converter.GetOldVersion());
            if (!mgr) {
                AddLog(QStringLiteral("%1 database conversion failed\r\n==== Conversion terminated ====").arg(what), true);
                return false;
            }
            mgr->FixUpAfterConversion();
        }
        AddLog(QStringLiteral("%1 database converted").arg(what), true);
    } else {
        // A file already at the wanted version counts as success, and nothing is added to made.
        AddLog(QStringLiteral("%1 database did not require conversion").arg(what), true);
    }
    return true;
}

void CvrnoDBCvtDlg::AddLog(const QString& text, bool show)
{
    if (!m_log.isEmpty())
        m_log += kNewLine;
    m_log += text;
    if (show)
        Show(m_log);
}

// With a log of "A" and a status of "B", the window shows A, an empty line and B, while m_log
// remains "A". An empty status simply shows the log.
void CvrnoDBCvtDlg::AddLogPara(const QString& status)
{
    QString text = m_log;
    if (!text.isEmpty() && !status.isEmpty())
        text += kNewLine + kNewLine;
    Show(text + status);
}

// The log keeps its "\r\n" separators for GetLog; only the displayed copy is changed to the single
// "\n" that the text widget uses.
void CvrnoDBCvtDlg::Show(const QString& text)
{
    QString shown = text;
    shown.replace(kNewLine, QStringLiteral("\n"));
    m_edit->setPlainText(shown);
    PumpMessages();
}

void CvrnoDBCvtDlg::PumpMessages() { QCoreApplication::processEvents(); }

// The first line is remembered because each SetTableLine redraws it with a new second line below.
void CvrnoDBCvtDlg::Open(const QString& firstLine)
{
    m_fileLine = firstLine;
    AddLogPara(firstLine);
}

void CvrnoDBCvtDlg::SetTableLine(const QString& line) { AddLogPara(m_fileLine + kNewLine + line); }

// Qt keeps override cursors on a stack, so each BeginWait needs its own EndWait.
void CvrnoDBCvtDlg::BeginWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }

void CvrnoDBCvtDlg::EndWait() { QApplication::restoreOverrideCursor(); }
