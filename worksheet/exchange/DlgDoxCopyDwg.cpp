// The move/copy dialog and its run over a copy job.
#include "worksheet/exchange/DlgDoxCopyDwg.h"

#include "worksheet/exchange/DlgDoxCopyScale.h"
#include "worksheet/exchange/DoxCopyJob.h"

#include "editing/editor/DoxEdHooks.h"
#include "foundation/MsgBox.h"
#include "model/doxels/SbvDox.h"
#include "model/drawing/SorbelDwg.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Moves or copies selected doxels from an old drawing to the new one it is compared with. Install
// puts Run behind an editor hook. Run prepares a copy job, reads the new drawing and collects the
// doxels before it shows the dialog, because the dialog's text and its limits come from the job.
// The user's choices then become the flags of the job's Execute, and the errors it returns are
// shown together at the end.
QString SelectedText(int meas, int anos)
{
    QString text;
    // With 3 and 0 the text names 3 measurements, with 0 and 2 it names 2 annotations, and with 0
    // and 0 it falls to the second branch and says 0 measurements.
    if (meas > 0 && anos > 0)
        text = QString::asprintf("%d Measurement(s) and %d Annotation(s)", meas, anos);
    else if (anos == 0)
        text = QString::asprintf("%d Measurement(s)", meas);
    else
        text = QString::asprintf("%d Annotation(s)", anos);
    return text + QStringLiteral(" have been selected for moving or copying from the Old to the New Drawing");
}

QString DwgDesc(const QString& docId)
{
    // Stays empty when there is no project database, and the dialog then shows a blank
    // description.
    QString desc;
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->GetDocDescAndFile(docId, &desc, nullptr);
    return desc;
}

}  // namespace

CDlgDoxCopyDwg::CDlgDoxCopyDwg(const QString& selected, const QString& oldDesc, const QString& newDesc,
                               bool otherProject, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Copy Measurements and Annotations"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* oldEdit = new QLineEdit(oldDesc);
    oldEdit->setReadOnly(true);
    auto* newEdit = new QLineEdit(newDesc);
    newEdit->setReadOnly(true);
    form->addRow(QStringLiteral("Old Drawing :"), oldEdit);
    form->addRow(QStringLiteral("New Drawing :"), newEdit);
    layout->addLayout(form);
    auto* text = new QLabel(selected);
    text->setWordWrap(true);
    layout->addWidget(text);
    m_move = new QRadioButton(QStringLiteral("MOVE Measurements and Annotations"));
    m_copy = new QRadioButton(QStringLiteral("COPY Measurements and Annotations"));
    m_copyAsn = new QCheckBox(QStringLiteral("Copy ASSIGNMENTS from Old to New Drawing"));
    m_deleteAsn = new QCheckBox(QStringLiteral("Delete Assignments in Old Drawing"));
    m_copyAsn->setEnabled(false);
    m_deleteAsn->setEnabled(false);
    layout->addWidget(m_move);
    layout->addWidget(m_copy);
    layout->addWidget(m_copyAsn);
    layout->addWidget(m_deleteAsn);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Press F1 for Help")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // OK stays disabled until Choose has run, so the dialog is not accepted with neither MOVE nor
    // COPY picked.
    m_ok->setEnabled(false);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_move, &QRadioButton::clicked, this, [this] { Choose(0); });
    connect(m_copy, &QRadioButton::clicked, this, [this] { Choose(1); });
    // Unlike clicked, toggled also fires when code changes the box, so unticking it in Choose
    // updates the delete box too.
    connect(m_copyAsn, &QCheckBox::toggled, this, [this] { UpdateChecks(); });
    if (otherProject) {
        // A move cannot leave the project: its rows stay where they are.
        m_move->setEnabled(false);
        m_copy->setChecked(true);
        // setChecked does not emit clicked, so the choice has to be applied by hand; without this
        // m_choice would stay 2 and OK disabled.
        Choose(1);
    }
    resize(480, 300);
}

void CDlgDoxCopyDwg::Choose(int choice)
{
    m_choice = choice;
    if (choice == 0) {
        // Assignments are copied only with COPY, so MOVE clears the tick as well as disabling the
        // box.
        m_copyAsn->setChecked(false);
        m_copyAsn->setEnabled(false);
    } else {
        m_copyAsn->setEnabled(true);
    }
    // Called directly because enabling a box, or unticking one that is already clear, emits no
    // toggled signal.
    UpdateChecks();
    m_ok->setEnabled(true);
}

void CDlgDoxCopyDwg::UpdateChecks()
{
    // Old assignments may be deleted only while they are also being copied. Losing that condition
    // clears the tick, so it does not return by itself when the box is enabled again.
    const bool first = m_copyAsn->isEnabled() && m_copyAsn->isChecked();
    if (!first)
        m_deleteAsn->setChecked(false);
    m_deleteAsn->setEnabled(first);
}

bool CDlgDoxCopyDwg::CopyAssignments() const { return m_choice == 1 && m_copyAsn->isChecked(); }

bool CDlgDoxCopyDwg::DeleteOldAssignments() const { return CopyAssignments() && m_deleteAsn->isChecked(); }

// Each return of 0 comes before Execute. Once Execute has run the result is 1, even when it
// reported errors.
int CDlgDoxCopyDwg::Run(CSorbelDwg& oldDwg, const std::vector<CSbvDox*>& doxs, QWidget* owner)
{
    const CSbvDwgCmp* cmp = oldDwg.GetDwgCmp();
    if (!cmp || doxs.empty())
        return 0;
    if (cmp->NewDwgID.isEmpty()) {
        RMessageBox(QStringLiteral("The New Drawing is not part of a project."), MB_OK | MB_ICONEXCLAMATION, {}, owner);
        return 0;
    }
    CDoxCopyJob job(oldDwg, *cmp, owner);
    // Set before the job does any work, so it can ask for a scale whenever it needs one. Ask gives
    // null when the user cancels.
    job.SetAskScale([owner](const QString& desc, const CRScale& old, double ratio) {
        return CDlgDoxCopyScale::Ask(desc, old, ratio, owner);
    });
    if (!job.ReadNewDwg()) {
        RMessageBox(QStringLiteral("The New Drawing is not part of a project."), MB_OK | MB_ICONEXCLAMATION, {}, owner);
        return 0;
    }
    if (!job.Collect(doxs))
        return 0;
    const bool otherProject = job.GetOldProjId() != job.GetNewProjId();
    CDlgDoxCopyDwg dlg(SelectedText(job.GetMeasCount(), job.GetAnoCount()), DwgDesc(oldDwg.GetID()),
                       DwgDesc(cmp->NewDwgID), otherProject, owner);
    // A choice above 1 is the initial 2, meaning that nothing was picked.
    if (dlg.exec() != QDialog::Accepted || dlg.GetChoice() > 1)
        return 0;
    bool deleteOld = dlg.DeleteOldAssignments();
    if (deleteOld && otherProject) {
        const int answer = RMessageBox(
            QStringLiteral("You're copying to a DIFFERENT project\nAre you sure you want to delete assignments in the old project?"),
            MB_YESNOCANCEL | MB_ICONQUESTION, {}, owner);
        // Cancel gives up the whole run, while No goes on with the copy and keeps the old
        // assignments.
        if (answer == IDCANCEL)
            return 0;
        if (answer == IDNO)
            deleteOld = false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // COPY with both boxes ticked and confirmed passes false, true, true. MOVE passes true, false,
    // false, since both assignment getters require choice 1.
    const QStringList errors = job.Execute(dlg.GetChoice() == 0, dlg.CopyAssignments(), deleteOld);
    // Restored before the error box opens, so the user does not answer it under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!errors.isEmpty())
        RMessageBox(errors.join(QLatin1Char('\n')), MB_OK | MB_ICONEXCLAMATION, {}, owner);
    return 1;
}

void CDlgDoxCopyDwg::Install()
{
    // Starts from the hooks already set and replaces one, so the others survive the call to
    // SetDoxEdHooks.
    RDoxEdHooks hooks = GetDoxEdHooks();
    hooks.moveCopyToCmp = [](QWidget* owner, CSorbelDwg& dwg, const std::vector<CSbvDox*>& doxs) {
        return Run(dwg, doxs, owner) == 1;
    };
    SetDoxEdHooks(std::move(hooks));
}
