// The re-posted drawing dialog: both posts kept under dated names, the new one added as a drawing.
#include "online/dnlddlg/DlgDocObs.h"

#include "foundation/HelpTopic.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "model/projects/SbvDwgTag.h"
#include "online/dnld/DnldDoc.h"
#include "stores/SbvProjDBMgr.h"

#include <QButtonGroup>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Splits a re-posted drawing into two stored rows: the original post keeps its row and gets a
// dated copy of its file, and the new post is added as a row without a file. The constructor
// derives both dated suffixes from the record's post dates, and accept() uses them for names on
// disk and in the database. The caller's record stays unchanged until the storing is done, since
// it is also the source for the undo; after that it describes the new post. The results for the
// kept post and the comparison are there only after OK.
QDateTime LocalTime(std::int64_t time) { return QDateTime::fromSecsSinceEpoch(time).toLocalTime(); }

// "%m-%d-%Y %I:%M %p".
QString PostDateText(std::int64_t time) { return LocalTime(time).toString(QStringLiteral("MM-dd-yyyy hh:mm AP")); }

// The name with the suffix before its extension.
QString WithSuffix(const QString& name, const QString& suffix)
{
    QString out = name;
    // A negative position means there is no extension, and the suffix goes at the end. "A1.pdf"
    // with "-2024-03-05 1430" becomes "A1-2024-03-05 1430.pdf".
    const qsizetype dot = FindPathExt(out);
    if (dot < 0)
        out += suffix;
    else
        out.insert(dot, suffix);
    return out;
}

// Null when the record has no source or one of another kind; accept() then does nothing.
CSbvDnldDoc* DnldSource(const CSbvDwgTag& record) { return dynamic_cast<CSbvDnldDoc*>(record.GetSource()); }

QByteArray Utf8(const QString& text) { return text.toUtf8(); }

}  // namespace

// The time is written without a colon because Windows does not allow one in file names: 14:30 on 5
// March 2024 gives "-2024-03-05 1430".
QString PostDateSuffix(std::int64_t time) { return LocalTime(time).toString(QStringLiteral("-yyyy-MM-dd HHmm")); }

CDlgDocObs::CDlgDocObs(CSbvDwgTag& record, CSbvProjDBMgr& db, QWidget* parent)
    : QDialog(parent), m_record(record), m_db(db)
{
    setObjectName(QStringLiteral("DlgDocObs"));
    setWindowTitle(QStringLiteral("Planroom Drawing Re-posted"));
    setSizeGripEnabled(true);
    m_name = record.Desc;
    m_earlierSuffix = PostDateSuffix(record.PostDate);
    m_newSuffix = PostDateSuffix(record.NewPostDate);
    // Named arrays keep the bytes alive for the constData() pointers used in several format calls
    // below; %s in asprintf expects UTF-8.
    const QByteArray name = Utf8(m_name), earlier = Utf8(m_earlierSuffix), posted = Utf8(m_newSuffix);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto field = [&](const char* label, int id, const QString& value) {
        auto* edit = new QLineEdit(value, this);
        edit->setReadOnly(true);
        edit->setObjectName(QString::number(id));
        form->addRow(QString::fromLatin1(label), edit);
    };
    field("Drawing :", 1461, m_name);
    field("Original Post Date :", 1462, PostDateText(record.PostDate));
    field("New Post Date :", 1463, PostDateText(record.NewPostDate));
    layout->addLayout(form);
    auto* kept = new QLabel(QString::asprintf("Both drawings will be kept.\nThe original drawing will be named:\n    %s%s\n"
                                              "The newly posted drawing will be named:\n    %s%s",
                                              name.constData(), earlier.constData(), name.constData(), posted.constData()),
                            this);
    kept->setObjectName(QStringLiteral("1458"));
    layout->addWidget(kept);
    auto* group = new QButtonGroup(this);
    const auto radio = [&](int id, const QString& text, int choice) {
        auto* button = new QRadioButton(text, this);
        button->setObjectName(QString::number(id));
        group->addButton(button, choice);
        layout->addWidget(button);
        return button;
    };
    m_first = radio(1459, QString::asprintf("\"%s%s\", the original", name.constData(), earlier.constData()), ChoiceEarlier);
    radio(1460, QString::asprintf("\"%s%s\", the new post", name.constData(), posted.constData()), ChoiceNew);
    radio(1464, QStringLiteral("Compare the original and new drawings"), ChoiceCompare);
    // idClicked comes from clicks only. Checking a button with setChecked() would leave m_choice
    // at ChoiceNone and OK disabled.
    connect(group, &QButtonGroup::idClicked, this, [this](int choice) { Choose(choice); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // Nothing is chosen for the user: OK waits for a choice.
    m_ok->setEnabled(false);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDocObs::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgDocObs::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] { ShowHelpTopic(Idd); });
    m_first->setFocus();
}

CDlgDocObs::~CDlgDocObs() = default;

void CDlgDocObs::Choose(int choice)
{
    m_choice = choice;
    m_ok->setEnabled(choice != ChoiceNone);
}

void CDlgDocObs::accept()
{
    CSbvDnldDoc* source = DnldSource(m_record);
    if (m_choice == ChoiceNone || !source)
        return;
    const std::int64_t newPost = m_record.NewPostDate;
    const QString oldFile = m_record.DocFile;
    const QFileInfo info(oldFile);
    // The copy goes into the same folder as the original file.
    const QString keptFile = info.dir().filePath(WithSuffix(info.fileName(), m_earlierSuffix));
    // Never over a file that is there already.
    if (oldFile.isEmpty() || QFileInfo::exists(keptFile) || !QFile::copy(oldFile, keptFile)) {
        RMessageBox(QString::asprintf("Unable to copy drawing to:\n    %s", Utf8(keptFile).constData()),
                    MB_OK | MB_ICONERROR);
        done(Rejected);
        return;
    }
    // Each store is checked: a failed one puts back what the steps before it changed.
    const auto fail = [&](const QString& error) {
        QFile::remove(keptFile);
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR);
        done(Rejected);
    };
    std::unique_ptr<CSbvDwgTag> kept = CopyDwgTag(m_record);
    kept->Desc = m_name + m_earlierSuffix;
    // These fields are cleared in the kept post only. The new post is copied from m_record below
    // and so still carries them.
    for (QString* field : {&kept->RemoteURL, &kept->DrawingNum, &kept->CurrVersRemID, &kept->NextVersRemID,
                           &kept->PrevVersRemID, &kept->Version, &kept->Formats})
        field->clear();
    kept->SetDocFile(keptFile);
    QString error;
    // The kept record still has the drawing's DocID, so this rewrites the existing row instead of
    // adding one.
    if (!m_db.UpdateDwgTag(*kept, &kept->ProjRelPath, error)) {
        fail(error);
        return;
    }

    // Copied from m_record, not from kept, whose remote fields are already empty.
    std::unique_ptr<CSbvDwgTag> post = CopyDwgTag(m_record);
    post->Desc = m_name + m_newSuffix;
    post->PostDate = newPost;
    post->NewPostDate = 0;
    // The new post starts without a file and without an ID; the ID read from it after AddDwgTag is
    // that of the new row.
    post->DocFile.clear();
    post->DocID.clear();
    // The suffix goes on a clone, so the record's own download document keeps its name if adding
    // the row fails.
    std::unique_ptr<CSbvDnldDoc> postDoc = source->Clone();
    postDoc->AddNameSuffix(m_newSuffix);
    post->SetSource(std::move(postDoc));
    if (!m_db.AddDwgTag(*post, &post->ProjRelPath, &error)) {
        // The earlier post's row goes back to what it was; its file was never touched.
        QString undoError;
        // This works as an undo because m_record has not been changed yet and still holds the
        // row's earlier values.
        m_db.UpdateDwgTag(m_record, &m_record.ProjRelPath, undoError);
        fail(error);
        return;
    }
    // A failure here is only reported: both rows are stored by now, and the dialog still ends with
    // OK.
    if (m_db.MoveDwgLabels(kept->DocID, post->DocID) < 0)
        RMessageBox(QString::asprintf("The folders of \"%s\" could not be given to \"%s\"", Utf8(kept->Desc).constData(),
                                      Utf8(post->Desc).constData()),
                    MB_OK | MB_ICONEXCLAMATION);
    // Both rows name their files now: the old name can go.
    QFile::remove(oldFile);

    // No step after this can fail, so the caller's record may now become the new post. It takes
    // over the new row's ID, and its source gets the same suffix as the stored clone.
    m_record.Desc = post->Desc;
    m_record.PostDate = newPost;
    m_record.NewPostDate = 0;
    m_record.DocID = post->DocID;
    source->AddNameSuffix(m_newSuffix);
    m_record.SetDocFile(QString());
    // m_kept stays a plain pointer to the record after TakeKeptDwg() hands over ownership, so
    // whoever takes it must keep it alive while GetChosenDwg() is in use. If nobody takes it, it
    // is deleted with the dialog.
    m_ownedKept = std::move(kept);
    m_kept = m_ownedKept.get();
    m_keptId = m_kept->DocID;
    QDialog::accept();
}

// A second call returns null, as does a call before OK.
std::unique_ptr<CSbvDwgTag> CDlgDocObs::TakeKeptDwg() { return std::move(m_ownedKept); }

CSbvDwgTag* CDlgDocObs::GetChosenDwg() const
{
    if (!m_kept)
        return nullptr;
    // ChoiceCompare also yields the earlier post: it is opened first, and StartCompare() brings in
    // the new one.
    return m_choice == ChoiceNew ? &m_record : m_kept;
}

bool CDlgDocObs::StartCompare(const QString& openDesc, int pageCount,
                              const std::function<bool(const CSbvDwgCmp&)>& start) const
{
    // accept() empties the record's DocFile, so this stays false until the fetched file has been
    // set.
    if (m_choice != ChoiceCompare || !m_kept || m_record.DocFile.isEmpty())
        return false;
    if (pageCount > 1 &&
        RMessageBox(QString::asprintf("Drawing \"%s\" has %d pages\n\nDo you want to compare the first page?",
                                      Utf8(openDesc).constData(), pageCount),
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    CSbvDwgCmp cmp;
    cmp.Desc = m_record.Desc;
    cmp.OldDwgID = m_keptId;
    // Pages count from 0, so both sides use their first page. The question above is asked only
    // when the opened drawing has more than one page, and any answer but Yes starts nothing.
    cmp.OldPage = 0;
    cmp.NewDwgID = m_record.DocID;
    cmp.NewPage = 0;
    cmp.NewFile = m_record.DocFile;
    cmp.NewProjID = m_record.ProjID;
    return start(cmp);
}
