/*
 * Leads the user through the import pages one at a time: names are built from the prompt fields by
 * the mapping's formulas, and each named page goes to the manager's worker as a job. Images are
 * opened by the dialog's own thread, one page ahead once the user starts typing, and the reports
 * come in through OnOpenDone. m_loadState ties it together. Idle means nothing is being opened,
 * Loading that the next page is opened ahead, Waiting that the shown page still lacks its image,
 * and Discard that a report for an abandoned page must be dropped first.
 */
#include "import/widgets/DlgRename.h"

#include "foundation/PrefNames.h"
#include "import/widgets/VrnoDlg.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/ThreadMgr.h"
#include "import/session/ImpItems.h"
#include "import/session/ImpPrefs.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/DlgImpMain.h"
#include "import/widgets/EditPrmptSubst.h"
#include "import/widgets/ImpImgWnd.h"
#include "model/import/VrnoNmMap.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

namespace {

constexpr int kBelowNormal = -1;
// Indexed by the same Prmpt constants as m_prompts, and in the same order as the nouns table in
// LayoutRows.
constexpr const char* kPromptLabels[] = {"User Input :", "Discipline :", "Location :", "Prefix :", "Version :"};

// The prompt field an auto-assign target fills, or -1.
int PromptOfTarget(int code)
{
    switch (code) {
    case AsnUser: return CVrnoDlgRename::PrmptUser;
    case AsnDspl: return CVrnoDlgRename::PrmptDspl;
    case AsnLoc: return CVrnoDlgRename::PrmptLoc;
    case AsnPrfx: return CVrnoDlgRename::PrmptPrfx;
    case AsnVers: return CVrnoDlgRename::PrmptVers;
    default: return -1;
    }
}

QString WithoutExtension(const QString& text)
{
    // "A-101.tif" gives "A-101" and "plan.v2.pdf" gives "plan.v2". A dot in first place does not
    // start an extension, so ".plan" stays whole instead of becoming empty.
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? text.left(dot) : text;
}

QLineEdit* ReadOnlyEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    // Tab passes over these lines on its way from prompt to prompt, yet a click still lets the
    // user select and copy the text.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

}  // namespace

// The opener is a thread manager of its own, apart from the one that runs the import jobs given to
// m_mgr.AddJob.
CVrnoDlgRename::CVrnoDlgRename(CVrnoImpMgr& mgr, QWidget* parent)
    : QDialog(parent), m_mgr(mgr), m_opener(std::make_unique<CRThreadMgr>(kBelowNormal))
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgRenamePos2), 2.0, 1.0);
    setWindowTitle(QStringLiteral("Rename and Convert Drawings"));
    setObjectName(QStringLiteral("ImportDlgRename"));
    auto* grid = new QGridLayout(this);
    int row = 0;
    for (int p = 0; p < PrmptCount; ++p) {
        m_promptLabels[size_t(p)] = new QLabel(QString::fromLatin1(kPromptLabels[p]), this);
        m_prompts[size_t(p)] = new CREditPrmptSubst(mgr, this);
        grid->addWidget(m_promptLabels[size_t(p)], row, 0);
        grid->addWidget(m_prompts[size_t(p)], row, 1, 1, 2);
        connect(m_prompts[size_t(p)], &CREditPrmpt::PrmptEditChange, this, &CVrnoDlgRename::OnPromptChanged);
        ++row;
    }
    m_dup = new QPushButton(QStringLiteral("&Duplicate"), this);
    m_dup->setToolTip(QStringLiteral("Duplicate Previous Drawing Entries"));
    grid->addWidget(m_dup, 0, 3);
    m_fileName = ReadOnlyEdit(this);
    m_subFolder = ReadOnlyEdit(this);
    m_desc = ReadOnlyEdit(this);
    m_subLabel = new QLabel(QStringLiteral("Sub-Folder :"), this);
    m_descLabel = new QLabel(QStringLiteral("Description :"), this);
    grid->addWidget(new QLabel(QStringLiteral("Filename :"), this), row, 0);
    grid->addWidget(m_fileName, row++, 1, 1, 3);
    grid->addWidget(m_subLabel, row, 0);
    grid->addWidget(m_subFolder, row++, 1, 1, 3);
    grid->addWidget(m_descLabel, row, 0);
    grid->addWidget(m_desc, row++, 1, 1, 3);
    m_pageFile = ReadOnlyEdit(this);
    m_srcSub = ReadOnlyEdit(this);
    m_rotation = ReadOnlyEdit(this);
    m_asnFile = new QPushButton(QStringLiteral("="), this);
    m_asnFile->setToolTip(QStringLiteral("Set Source File/Page Auto Assign"));
    m_asnFolder = new QPushButton(QStringLiteral("="), this);
    m_asnFolder->setToolTip(QStringLiteral("Set Source Subfolder Auto Assign"));
    m_rotBtn = new QPushButton(QStringLiteral("..."), this);
    m_rotBtn->setToolTip(QStringLiteral("Set View and Output Rotation"));
    grid->addWidget(new QLabel(QStringLiteral("Page/File (Ctrl/P) :"), this), row, 0);
    grid->addWidget(m_pageFile, row, 1, 1, 2);
    grid->addWidget(m_asnFile, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Sub-Folder (Ctrl/F) :"), this), row, 0);
    grid->addWidget(m_srcSub, row, 1, 1, 2);
    grid->addWidget(m_asnFolder, row++, 3);
    grid->addWidget(new QLabel(QStringLiteral("Rotation :"), this), row, 0);
    grid->addWidget(m_rotation, row, 1, 1, 2);
    grid->addWidget(m_rotBtn, row++, 3);
    auto* buttons = new QHBoxLayout;
    m_prev = new QPushButton(QStringLiteral("<< Previous"), this);
    m_prev->setToolTip(QStringLiteral("Go Back to Previous Drawing"));
    m_skip = new QPushButton(QStringLiteral("Skip Drawing"), this);
    m_skip->setToolTip(QStringLiteral("Skip Drawing (don't import)"));
    m_next = new QPushButton(QStringLiteral("Next >>"), this);
    m_next->setToolTip(QStringLiteral("Begin importing ths file/page"));
    m_next->setDefault(true);
    buttons->addWidget(m_prev);
    buttons->addWidget(m_skip);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    grid->addLayout(buttons, row, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    connect(m_next, &QPushButton::clicked, this, &CVrnoDlgRename::OnNext);
    connect(m_prev, &QPushButton::clicked, this, &CVrnoDlgRename::OnPrevious);
    connect(m_skip, &QPushButton::clicked, this, &CVrnoDlgRename::OnSkip);
    connect(m_dup, &QPushButton::clicked, this, &CVrnoDlgRename::OnDuplicate);
    connect(m_rotBtn, &QPushButton::clicked, this, &CVrnoDlgRename::OnRotation);
    connect(m_asnFile, &QPushButton::clicked, this, [this] { OnAssignTarget(true); });
    connect(m_asnFolder, &QPushButton::clicked, this, [this] { OnAssignTarget(false); });
    // The page text loses its extension because OnNext appends one to the evaluated name:
    // "A-101.tif" inserted whole could end as "A-101.tif.tif".
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+P")), this), &QShortcut::activated, this,
            [this] { InsertText(WithoutExtension(PageText())); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this), &QShortcut::activated, this,
            [this] { InsertText(m_srcSub->text()); });
    connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+D")), this), &QShortcut::activated, this,
            &CVrnoDlgRename::OnDuplicate);
    resize(520, sizeHint().height());
}

CVrnoDlgRename::~CVrnoDlgRename()
{
    // The opener's thread is joined before the report it may still post is refused.
    m_opener.reset();
}

// Number 0 stands for no page. m_cur and m_nextRec hold numbers, not pointers, and the record is
// looked up again on each use.
CVrnoImpDwgTag* CVrnoDlgRename::Record(int number) const { return number ? m_mgr.FindDwgTag(number) : nullptr; }

QString CVrnoDlgRename::PageText() const { return m_pageFile->text(); }

// LoadNextPage leaves the state at Loading, the mark of a page opened ahead. Here the page is
// shown at once, so the state becomes Waiting and the controls stay off until OnOpenDone brings
// the image. If no page is left, ShowExit is queued so that the caller finishes first.
void CVrnoDlgRename::Start()
{
    if (!LoadNextPage()) {
        QMetaObject::invokeMethod(this, [this] { m_mgr.ShowExit(3); }, Qt::QueuedConnection);
        return;
    }
    ShowPage(true);
    EnableControls(false);
    m_loadState = LoadWaiting;
}

// Acts only in Idle. In the other states a report is still due or held, and it would be taken for
// the wrong page.
void CVrnoDlgRename::Restart()
{
    if (m_loadState != LoadIdle)
        return;
    // LoadNextPage searches from m_curSeq + 1, so stepping back one finds the current page again:
    // 5 becomes 4 and the search starts at 5. A shown page that is neither complete nor queued
    // sets the starting point by its own sequence number.
    m_curSeq = std::max(m_curSeq - 1, 0);
    if (CVrnoImpDwgTag* shown = Record(m_cur); shown && !shown->Complete && !shown->Queued)
        m_curSeq = std::max(shown->GetSeq() - 1, 0);
    m_mgr.SetImage(nullptr);
    Start();
}

// Finds the next page not yet queued, has it opened and notes it in m_nextRec, from where ShowPage
// makes it current. When it returns false, the state and m_nextRec are unchanged.
bool CVrnoDlgRename::LoadNextPage()
{
    int seq = m_curSeq + 1;
    for (;;) {
        CVrnoImpDwgTag* record = m_mgr.FindNextDwgTag(seq);
        if (!record)
            return false;
        // A page already handed to the worker is named again only through Previous.
        if (record->Queued) {
            ++seq;
            continue;
        }
        m_nextRec = record->Number;
        QueueOpen(*record, m_viewRot);
        m_loadState = LoadLoading;
        return true;
    }
}

void CVrnoDlgRename::QueueOpen(const CVrnoImpDwgTag& record, int viewRotation)
{
    m_opener->AddJob(std::make_unique<CVrnoImpTItemOpen>(record, viewRotation, RImpPrefs::DpiOutput(), m_mgr.MakePost()));
}

// Makes m_nextRec the current page, so that number must be set first. With autoAssign the user
// input is cleared and the auto-assign targets are filled, while the other prompts keep what the
// page before had. Without it all five prompts come from the record, which is how OnPrevious
// brings back earlier entries.
void CVrnoDlgRename::ShowPage(bool autoAssign)
{
    m_cur = m_nextRec;
    m_nextRec = 0;
    CVrnoImpDwgTag* record = Record(m_cur);
    if (!record)
        return;
    m_existing = record->Existing;
    m_curSeq = record->GetSeq();
    const CVrnoNmMap& map = record->NmMap ? *record->NmMap : m_mgr.GetNmMap();
    if (!m_haveMap || map.FmlaDesc != m_fmlaDesc || map.FmlaFolder != m_fmlaFolder || map.FmlaName != m_fmlaName) {
        m_fmlaDesc = map.FmlaDesc;
        m_fmlaFolder = map.FmlaFolder;
        m_fmlaName = map.FmlaName;
        m_haveMap = true;
        LayoutRows();
    }
    m_nf.SetPreview(false, 0);
    m_nf.SetRecord(record, m_mgr.GetSeqBase());
    m_pageFile->setText(record->PageDesc.isEmpty() ? record->Name : record->PageDesc);
    m_srcSub->setText(record->SourceSubFolder);
    // Without the block, a setText could reach OnPromptChanged, which in Idle starts opening
    // another page and evaluates half-filled prompts. Evaluate runs once below instead.
    for (auto* edit : m_prompts)
        edit->blockSignals(true);
    if (autoAssign) {
        m_prompts[PrmptUser]->clear();
        const int fileTarget = m_fileTarget >= 0 ? m_fileTarget : map.AsnFile;
        const int folderTarget = m_folderTarget >= 0 ? m_folderTarget : map.AsnFolder;
        if (const int p = PromptOfTarget(fileTarget); p >= 0 && !PageText().isEmpty())
            m_prompts[size_t(p)]->setText(WithoutExtension(PageText()));
        // Runs after the file target, so if both targets name the same prompt, the sub-folder text
        // is the one that stays.
        if (const int p = PromptOfTarget(folderTarget); p >= 0 && !m_srcSub->text().isEmpty())
            m_prompts[size_t(p)]->setText(m_srcSub->text());
    } else {
        m_prompts[PrmptUser]->setText(record->UserInput);
        m_prompts[PrmptDspl]->setText(record->Discipline);
        m_prompts[PrmptLoc]->setText(record->Location);
        m_prompts[PrmptPrfx]->setText(record->Prefix);
        m_prompts[PrmptVers]->setText(record->Version);
    }
    for (auto* edit : m_prompts)
        edit->blockSignals(false);
    setWindowTitle(QString::asprintf("Naming Drawing %d of %d", m_curSeq, int(m_mgr.Records().size())));
    Evaluate();
    m_prompts[PrmptUser]->selectAll();
    m_prompts[PrmptUser]->setFocus();
}

void CVrnoDlgRename::LayoutRows()
{
    ClearNounUsage(m_usage);
    for (const QString* text : {&m_fmlaDesc, &m_fmlaFolder, &m_fmlaName}) {
        if (!text->isEmpty())
            EvalNmMapFmla(*text, m_nf, &m_usage);
    }
    const int nouns[] = {NounUserInput, NounDiscipline, NounLocation, NounPrefix, NounVersion};
    // Starts after PrmptUser, which stays visible even when no formula uses it.
    for (int p = PrmptDspl; p < PrmptCount; ++p) {
        const bool shown = m_usage[size_t(nouns[p])];
        m_prompts[size_t(p)]->setVisible(shown);
        m_promptLabels[size_t(p)]->setVisible(shown);
    }
    m_subLabel->setVisible(!m_fmlaFolder.isEmpty());
    m_subFolder->setVisible(!m_fmlaFolder.isEmpty());
    m_descLabel->setVisible(!m_fmlaDesc.isEmpty());
    m_desc->setVisible(!m_fmlaDesc.isEmpty());
    // The window shrinks to the rows shown.
    QMetaObject::invokeMethod(this, [this] { resize(width(), minimumSizeHint().height()); }, Qt::QueuedConnection);
}

// An existing page gets a description but neither folder nor file name, since it is not written
// under a new one. OnNext takes its names from these lines, so they must be refreshed whenever a
// prompt changes.
void CVrnoDlgRename::Evaluate()
{
    m_nf.UserInput = m_prompts[PrmptUser]->text();
    m_nf.Discipline = m_prompts[PrmptDspl]->text();
    m_nf.Location = m_prompts[PrmptLoc]->text();
    m_nf.Prefix = m_prompts[PrmptPrfx]->text();
    m_nf.Version = m_prompts[PrmptVers]->text();
    m_desc->setText(m_fmlaDesc.isEmpty() ? QString() : EvalNmMapFmla(m_fmlaDesc, m_nf));
    m_subFolder->setText(m_existing || m_fmlaFolder.isEmpty() ? QString() : EvalNmMapFmla(m_fmlaFolder, m_nf));
    m_fileName->setText(m_existing || m_fmlaName.isEmpty() ? QString() : EvalNmMapFmla(m_fmlaName, m_nf));
}

void CVrnoDlgRename::OnPromptChanged()
{
    // The first change on a page starts opening the next one. LoadNextPage then sets Loading, so
    // further keystrokes do not queue it again.
    if (m_loadState == LoadIdle)
        LoadNextPage();
    Evaluate();
}

void CVrnoDlgRename::EnableControls(bool on)
{
    for (QWidget* w : std::initializer_list<QWidget*>{m_skip, m_next, m_prev, m_rotBtn, m_rotation, m_dup})
        w->setEnabled(on);
    for (auto* edit : m_prompts)
        edit->setEnabled(on);
    m_promptLabels[PrmptUser]->setEnabled(on);
    if (on)
        m_prompts[PrmptUser]->setFocus();
}

void CVrnoDlgRename::SaveViewState()
{
    if (auto* main = qobject_cast<CVrnoDlgImpMain*>(parentWidget()))
        m_viewState = main->Viewer()->SaveViewState();
}

void CVrnoDlgRename::OnNext()
{
    CVrnoImpDwgTag* record = Record(m_cur);
    // Enter reaches this method through keyPressEvent even while the Next button is disabled, so
    // the state is checked here as well.
    if (!record || m_loadState == LoadWaiting || m_loadState == LoadDiscard)
        return;
    QString folder;
    QString file;
    QString full;
    const QString sub = m_subFolder->text();
    const QString name = m_fileName->text();
    auto refuse = [this](const QString& text) {
        RMessageBox(text, MB_OK | MB_ICONEXCLAMATION, {}, this);
        m_prompts[PrmptUser]->setFocus();
    };
    const QByteArray subBytes = sub.toUtf8();
    const QByteArray nameBytes = name.toUtf8();
    if (!m_existing) {
        if (!IsValidImpSubFolder(sub))
            return refuse(QString::asprintf("Sub-Folder \"%s\"\nis not a valid sub-folder name", subBytes.constData()));
        if (!IsValidImpFileName(name))
            return refuse(QString::asprintf("Filename \"%s\"\nis not a valid filename", nameBytes.constData()));
        if (name.isEmpty())
            return refuse(QStringLiteral("Blank filenames not allowed"));
        folder = m_mgr.GetOutputRoot();
        if (!sub.isEmpty())
            AppendPathPart(folder, sub);
        const CSorbelImg* image = m_mgr.GetImage();
        // The name gets .tif when TIFF is to be written or no image is at hand, otherwise the
        // image's own extension. Sub-folder "Site" and name "A-101" thus give Site and then
        // A-101.tif below the output root.
        file = name + (RImpPrefs::WriteTiff() || !image ? QStringLiteral(".tif") : image->GetDefaultExt());
        full = folder;
        AppendPathPart(full, file);
        const QByteArray fullBytes = full.toUtf8();
        if (QFileInfo::exists(full))
            return refuse(QString::asprintf("File \"%s\"\nalready exists", fullBytes.constData()));
        // m_used maps each full path handed to the worker to its record number. It catches names
        // whose file is not written yet, which the check on disk misses. The page's own number is
        // let through, so after Previous it can claim the same path again.
        const auto used = m_used.constFind(full);
        if (used != m_used.constEnd() && used.value() != record->Number)
            return refuse(QString::asprintf("File \"%s\"\nhas already been used", fullBytes.constData()));
    }
    SaveViewState();
    if (!m_existing) {
        // A page named again lets go of the path it had.
        for (auto it = m_used.begin(); it != m_used.end();) {
            if (it.value() == record->Number && it.key() != full)
                it = m_used.erase(it);
            else
                ++it;
        }
        m_used.insert(full, record->Number);
    }
    // The image leaves the manager here and goes on to the import job. For an existing page it is
    // released when this method ends.
    std::unique_ptr<CSorbelImg> image = m_mgr.TakeImage();
    // Queued makes LoadNextPage pass over this page from now on. The fields below are filled
    // before the job is built from the record.
    record->Queued = true;
    record->Desc = m_desc->text();
    record->Discipline = m_prompts[PrmptDspl]->text();
    record->OutputFolder = folder;
    record->Location = m_prompts[PrmptLoc]->text();
    record->OutputFile = file;
    record->Prefix = m_prompts[PrmptPrfx]->text();
    record->Rotation = m_outRot;
    record->OutputSubFolder = sub;
    record->UserInput = m_prompts[PrmptUser]->text();
    record->Version = m_prompts[PrmptVers]->text();
    if (m_existing)
        m_mgr.AddJob(std::make_unique<CVrnoImpTItemExisting>(*record, m_mgr.MakePost()));
    else
        m_mgr.AddJob(std::make_unique<CVrnoImpTItemImport>(*record, std::move(image), m_mgr.MakePost(), m_mgr.GetFtpSite()));
    m_mgr.Wnds().RecordChanged(record->Number);
    m_prevUserInput = record->UserInput;
    Advance();
}

// Moves on once a page is dealt with. A page opened ahead is shown, and its held report is used
// or, if still due, waited for. If that page could not be opened, the code falls through to
// LoadNextPage; ShowPage has already moved m_curSeq on, so the search starts behind the failed
// page.
void CVrnoDlgRename::Advance()
{
    if (m_loadState == LoadWaiting) {
        RMessageBox(QStringLiteral("Waiting for the next drawing to load"), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    if (m_loadState == LoadDiscard)
        return;
    if (m_loadState == LoadLoading) {
        ShowPage(true);
        if (!m_finished) {
            EnableControls(false);
            m_loadState = LoadWaiting;
            return;
        }
        m_loadState = LoadIdle;
        if (TakeOpenedPage()) {
            EnableControls(true);
            return;
        }
    }
    if (!LoadNextPage()) {
        // With m_cur at 0, Record returns null and both OnNext and OnSkip do nothing.
        m_cur = 0;
        m_mgr.ShowExit(3);
        return;
    }
    ShowPage(true);
    EnableControls(false);
    m_loadState = LoadWaiting;
}

// What a report means depends on the state: Discard drops it and waits for the one OnPrevious
// queued after it, Waiting uses it at once, and Loading leaves it in m_finished for Advance.
void CVrnoDlgRename::OnOpenDone(std::unique_ptr<RVrnoImpReport> report)
{
    m_finished = std::move(report);
    if (m_loadState == LoadDiscard) {
        m_finished.reset();
        m_loadState = LoadWaiting;
    } else if (m_loadState == LoadWaiting) {
        // Idle must be set first: Advance called in Waiting would only show its message and
        // return.
        m_loadState = LoadIdle;
        if (TakeOpenedPage())
            EnableControls(true);
        else
            Advance();
    }
}

bool CVrnoDlgRename::TakeOpenedPage()
{
    // Moving the report out empties m_finished, so it is used once. A false result sends the
    // callers on to the next page.
    std::unique_ptr<RVrnoImpReport> report = std::move(m_finished);
    if (!report)
        return false;
    if (report->Image) {
        // Opened ahead while the view had another turn: it comes up turned as the view is now.
        const int turn = m_viewRot;
        m_mgr.SetImage(std::move(report->Image), m_viewState);
        m_mgr.SetRotation(turn);
        ShowRotation();
        return true;
    }
    RMessageBox(QString::asprintf("Unable to open file \"%s\"\nSkipping to the next drawing",
                                  report->SourcePath.toUtf8().constData()),
                MB_OK | MB_ICONEXCLAMATION, {}, this);
    if (CVrnoImpDwgTag* record = Record(report->Record)) {
        record->Complete = true;
        record->Error = QStringLiteral("Unable to open drawing");
        m_mgr.Wnds().RecordChanged(record->Number);
    }
    return false;
}

void CVrnoDlgRename::OnPrevious()
{
    SaveViewState();
    if (m_loadState == LoadDiscard || m_loadState == LoadWaiting)
        return;
    int seq = m_curSeq - 1;
    CVrnoImpDwgTag* record = m_mgr.FindPrevDwgTag(seq);
    if (!record) {
        RMessageBox(QStringLiteral("No previous drawing"), MB_OK | MB_ICONINFORMATION, {}, this);
        return;
    }
    // Overwrites the number of a page that was opened ahead. That page has not been marked as
    // queued, so LoadNextPage can come to it again later.
    m_nextRec = record->Number;
    m_mgr.ReopenDwgTag(*record);
    m_mgr.Wnds().RecordChanged(record->Number);
    // Read before the image is dropped, so that the earlier page is opened with the turn now in
    // view.
    const int rotation = m_mgr.GetImage() ? m_mgr.GetImage()->GetRotation() : m_viewRot;
    m_mgr.SetImage(nullptr);
    if (m_loadState == LoadIdle) {
        ShowPage(false);
        EnableControls(false);
        m_loadState = LoadWaiting;
    } else {
        // A report already held belongs to the page opened ahead and is dropped at once, leaving
        // only the new one to wait for. If it is still on its way, Discard makes OnOpenDone
        // swallow it first and then wait for the new one.
        if (m_finished) {
            m_finished.reset();
            m_loadState = LoadWaiting;
        } else {
            m_loadState = LoadDiscard;
        }
        ShowPage(false);
        EnableControls(false);
    }
    if (CVrnoImpDwgTag* shown = Record(m_cur))
        QueueOpen(*shown, rotation);
}

void CVrnoDlgRename::OnSkip()
{
    CVrnoImpDwgTag* record = Record(m_cur);
    if (!record || m_loadState == LoadWaiting || m_loadState == LoadDiscard)
        return;
    SaveViewState();
    // Holding Shift skips the question.
    if (!(QApplication::keyboardModifiers() & Qt::ShiftModifier)) {
        const QString text = QString::asprintf("Are you sure you want to skip page %d of drawing \"%s\"", record->Page,
                                               record->Name.toUtf8().constData());
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, QStringLiteral("Skip Drawing"), this) != IDYES)
            return;
    }
    // A skipped page is complete but not queued: no job is made for it and it takes no path in
    // m_used.
    record->Complete = true;
    record->Skipped = true;
    record->Error = QStringLiteral("Skipped");
    m_mgr.SetImage(nullptr);
    m_mgr.Wnds().RecordChanged(record->Number);
    Advance();
}

// The image decides: m_viewRot is read back from it and is 0 when there is none. While linked, the
// output turn is overwritten with that value; otherwise m_outRot stays as it was set.
void CVrnoDlgRename::ShowRotation()
{
    m_viewRot = m_mgr.GetImage() ? m_mgr.GetImage()->GetRotation() : 0;
    if (m_link) {
        m_outRot = m_viewRot;
        m_rotation->setText(QStringLiteral("View & Output:") + RotationName(m_viewRot));
    } else {
        m_rotation->setText(QStringLiteral("View:%1    Output:%2").arg(RotationName(m_viewRot), RotationName(m_outRot)));
    }
}

void CVrnoDlgRename::SetOutputFollowsView(bool on)
{
    m_link = on;
    ShowRotation();
}

void CVrnoDlgRename::OnRotation()
{
    CVrnoDlgRotation dlg(m_viewRot, m_outRot, m_link, parentWidget());
    if (dlg.exec() != QDialog::Accepted)
        return;
    m_outRot = dlg.OutputDegrees();
    const int view = dlg.ViewDegrees();
    m_link = dlg.Linked();
    if (view != m_viewRot)
        m_mgr.SetRotation(view);
    m_viewRot = m_mgr.GetImage() ? m_mgr.GetImage()->GetRotation() : view;
    if (m_link)
        m_outRot = m_viewRot;
    ShowRotation();
}

void CVrnoDlgRename::OnAssignTarget(bool filePage)
{
    if (!m_haveMap)
        return;
    const CVrnoImpDwgTag* record = Record(m_cur);
    const CVrnoNmMap& map = record && record->NmMap ? *record->NmMap : m_mgr.GetNmMap();
    // A reference, so the assignment at the end lands in m_fileTarget or m_folderTarget. The
    // choice takes effect when ShowPage next fills a page by auto-assign, not in the prompts now
    // shown, and it holds for later pages too.
    int& override = filePage ? m_fileTarget : m_folderTarget;
    const int current = override >= 0 ? override : (filePage ? map.AsnFile : map.AsnFolder);
    QMenu menu(this);
    for (int code = AsnNone; code < AsnCount; ++code) {
        // Only fields that a formula uses are offered, besides AsnNone, which switches the assign
        // off.
        if (code != AsnNone && !m_usage[size_t(AsnCodeNoun(code))])
            continue;
        QAction* action = menu.addAction(AsnCodeName(code));
        action->setCheckable(true);
        action->setChecked(code == current);
        action->setData(code);
    }
    QPushButton* button = filePage ? m_asnFile : m_asnFolder;
    // exec returns null when the menu is dismissed, which leaves the target as it was.
    if (QAction* chosen = menu.exec(button->mapToGlobal(button->rect().center())))
        override = chosen->data().toInt();
}

void CVrnoDlgRename::InsertText(const QString& text)
{
    for (auto* edit : m_prompts) {
        if (edit->hasFocus() && !text.isEmpty()) {
            edit->insert(text);
            return;
        }
    }
}

void CVrnoDlgRename::OnDuplicate()
{
    CREditPrmptSubst* edit = m_prompts[PrmptUser];
    // m_prevUserInput is set in OnNext, so a skipped page does not replace it. With the focus in
    // another prompt, Ctrl+D does nothing.
    if (m_prevUserInput.isEmpty() || !(edit->hasFocus() || m_dup->hasFocus()))
        return;
    edit->setFocus();
    edit->insert(m_prevUserInput);
}

void CVrnoDlgRename::keyPressEvent(QKeyEvent* event)
{
    // Escape is swallowed, because QDialog would otherwise reject and hide the window in the
    // middle of the import.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        OnNext();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CVrnoDlgRename::closeEvent(QCloseEvent* event)
{
    // The close event is refused each time, and ShowExit takes over once the event has been
    // handled. Any result other than 0 drops a report still held for a page opened ahead.
    event->ignore();
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_mgr.ShowExit(2) != 0)
                m_finished.reset();
        },
        Qt::QueuedConnection);
}

CVrnoDlgRotation::CVrnoDlgRotation(int viewDeg, int outDeg, bool link, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("View and Output Rotation"));
    auto* layout = new QGridLayout(this);
    const char* names[] = {"None", "90", "180", "270"};
    auto* viewBox = new QGroupBox(QStringLiteral("View Rotation"), this);
    auto* outBox = new QGroupBox(QStringLiteral("Output Rotation"), this);
    auto* viewLayout = new QVBoxLayout(viewBox);
    auto* outLayout = new QVBoxLayout(outBox);
    for (int i = 0; i < 4; ++i) {
        m_view[size_t(i)] = new QRadioButton(QString::fromLatin1(names[i]), viewBox);
        m_out[size_t(i)] = new QRadioButton(QString::fromLatin1(names[i]), outBox);
        viewLayout->addWidget(m_view[size_t(i)]);
        outLayout->addWidget(m_out[size_t(i)]);
    }
    // Turns an angle into a row of the groups: 270 gives 3, and any angle other than 90, 180 or
    // 270 gives 0, "None".
    auto code = [](int deg) { return deg == 90 ? 1 : deg == 180 ? 2 : deg == 270 ? 3 : 0; };
    m_view[size_t(code(viewDeg))]->setChecked(true);
    m_out[size_t(code(outDeg))]->setChecked(true);
    m_link = new QCheckBox(QStringLiteral("Synchronize View and Output Rotations"), this);
    m_link->setChecked(link);
    layout->addWidget(viewBox, 0, 0);
    layout->addWidget(outBox, 0, 1);
    layout->addWidget(m_link, 1, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons, 2, 0, 1, 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked, unlike toggled, is not sent by setChecked, so the two groups can drive each other
    // without a loop.
    for (int i = 0; i < 4; ++i) {
        connect(m_out[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            if (m_link->isChecked())
                m_view[size_t(i)]->setChecked(true);
        });
        connect(m_view[size_t(i)], &QRadioButton::clicked, this, [this, i] {
            if (m_link->isChecked())
                m_out[size_t(i)]->setChecked(true);
        });
    }
    connect(m_link, &QCheckBox::clicked, this, [this] {
        // Switching the link on takes the view's angle for both: a view of 270 selects row 270 /
        // 90 = 3 in the output group.
        if (m_link->isChecked())
            m_out[size_t(ViewDegrees() / 90)]->setChecked(true);
    });
    buttons->button(QDialogButtonBox::Ok)->setFocus();
}

// The rows stand 90 degrees apart, so the checked index times 90 is the angle: row 2 gives 180.
int CVrnoDlgRotation::ViewDegrees() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_view[size_t(i)]->isChecked())
            return i * 90;
    }
    return 0;
}

int CVrnoDlgRotation::OutputDegrees() const
{
    for (int i = 0; i < 4; ++i) {
        if (m_out[size_t(i)]->isChecked())
            return i * 90;
    }
    return 0;
}

bool CVrnoDlgRotation::Linked() const { return m_link->isChecked(); }
