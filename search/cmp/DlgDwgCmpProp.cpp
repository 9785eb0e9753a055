/*
 * Collects the data of one drawing comparison in m_record, either for a new comparison or for an
 * existing one whose description alone can be edited. The caller may hand in a record with
 * EditExisting, then calls exec, which fills the controls through Init before showing them, and
 * reads the record back after acceptance. For a new comparison the new page comes from a project's
 * drawing or from a browsed file, and choosing one way clears what the other had set. Each choice
 * also proposes a description until the user types one.
 */
#include "search/cmp/DlgDwgCmpProp.h"

#include "foundation/DwgDesc.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvProj.h"
#include "stores/SbvProjDBMgr.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Applies a stored position to a dialog that is not shown yet. The stored rectangle holds edges,
// so the size is their difference: left 100 and right 560 give a width of 460. When nothing can be
// read, the dialog keeps the size from its constructor.
void PlaceBeforeShowing(CSbvPrefs& prefs, const QString& key, QWidget& dialog)
{
    WINDOWPLACEMENT place;
    if (prefs.ReadWndPlace(key, place, TRUE)) {
        const RECT& r = place.rcNormalPosition;
        dialog.setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
}

CDlgDwgCmpProp::CDlgDwgCmpProp(const CSorbelDwg& dwg, QWidget* parent) : QDialog(parent), m_dwg(dwg)
{
    setWindowTitle(QStringLiteral("Drawing Comparison Properties"));
    setObjectName(QStringLiteral("DlgDwgCmpProp"));
    m_record.Scale = 1.0;
    m_record.OldDwgID = dwg.GetID();
    m_record.OldPage = dwg.GetImgPage();
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout;
    m_oldDwg = new QLineEdit(this);
    m_oldDwg->setReadOnly(true);
    top->addRow(QStringLiteral("Old Drawing :"), m_oldDwg);
    layout->addLayout(top);
    auto* group = new QGroupBox(QStringLiteral("New Drawing"), this);
    auto* form = new QFormLayout(group);
    m_projCombo = new QComboBox(group);
    m_dwgCombo = new QComboBox(group);
    form->addRow(QStringLiteral("Project :"), m_projCombo);
    form->addRow(QStringLiteral("Drawing :"), m_dwgCombo);
    auto* fileRow = new QHBoxLayout;
    m_file = new QLineEdit(group);
    m_file->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral(". . ."), group);
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);
    form->addRow(QStringLiteral("Filename :"), fileRow);
    layout->addWidget(group);
    auto* descForm = new QFormLayout;
    m_desc = new QLineEdit(this);
    descForm->addRow(QStringLiteral("Description :"), m_desc);
    layout->addLayout(descForm);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this), 1);
    m_ok = new QPushButton(QStringLiteral("Align..."), this);
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    resize(460, sizeHint().height());

    // QComboBox sends activated only for a choice by the user, so filling the combos or setting
    // their index in code does not run these handlers.
    connect(m_projCombo, qOverload<int>(&QComboBox::activated), this, &CDlgDwgCmpProp::OnProjChosen);
    connect(m_dwgCombo, qOverload<int>(&QComboBox::activated), this, &CDlgDwgCmpProp::OnDwgChosen);
    connect(m_browse, &QPushButton::clicked, this, &CDlgDwgCmpProp::OnBrowse);
    connect(m_ok, &QPushButton::clicked, this, &CDlgDwgCmpProp::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_desc, &QLineEdit::textEdited, this, [this] {
        if (m_updating)
            return;
        m_modified = true;
        // From the first typed character on, SetDesc leaves the text alone, so a later choice of
        // project, drawing or file cannot overwrite what the user wrote.
        m_descFixed = true;
    });
}

CDlgDwgCmpProp::~CDlgDwgCmpProp() = default;

// Must be called before exec, because Init decides by m_existing which controls to fill. The
// dialog works on a copy, so the caller's record stays as it was on Cancel.
void CDlgDwgCmpProp::EditExisting(const CSbvDwgCmp& record)
{
    m_existing = true;
    m_record = record;
}

int CDlgDwgCmpProp::exec()
{
    // When the project or drawing of an existing record is gone, Init has already told the user,
    // and the caller sees the same result as for Cancel.
    if (!Init())
        return QDialog::Rejected;
    if (CSbvPrefs* prefs = GetAppPrefs())
        PlaceBeforeShowing(*prefs, QString(RPref::DwgCmp_PropWnd), *this);
    const int result = QDialog::exec();
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->SaveWndPlace(QString(RPref::DwgCmp_PropWnd), this);
    return result;
}

bool CDlgDwgCmpProp::Init()
{
    m_updating = true;
    m_oldDwg->setText(m_dwg.GetVals().Desc);
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (m_existing) {
        m_descFixed = true;
        QString projDesc;
        QString dwgDesc;
        // A comparison with a browsed file has no project ID, so there is nothing to look up and
        // both combos stay empty.
        if (!m_record.NewProjID.isEmpty() && db) {
            CSbvProj proj;
            if (!db->GetProj(m_record.NewProjID, proj)) {
                RMessageBox(QString::asprintf("The project for this comparison (%s) has been deleted",
                                              m_record.NewProjID.toUtf8().constData()));
                return false;
            }
            CSbvDwgTag dwg;
            if (!db->LoadDwgTag(m_record.NewDwgID, dwg)) {
                RMessageBox(QString::asprintf("The new drawing for this comparison (%s) has been deleted",
                                              m_record.NewDwgID.toUtf8().constData()));
                return false;
            }
            m_projCombo->addItem(proj.Desc);
            m_dwgCombo->addItem(dwg.Desc);
        }
        m_file->setText(m_record.NewFile);
        m_desc->setText(m_record.Desc);
        m_desc->setFocus();
    } else {
        if (db)
            db->ListProjs(m_projs, false);
        for (const auto& proj : m_projs)
            m_projCombo->addItem(proj->Desc, proj->ProjID);
        // The drawing's own project is preselected. If it is not listed, findData gives -1, no
        // project is chosen, NewProjID stays empty and FillDwgCombo leaves the drawing list empty.
        const int own = m_projCombo->findData(m_dwg.GetProjID());
        m_projCombo->setCurrentIndex(own);
        if (own >= 0)
            m_record.NewProjID = m_dwg.GetProjID();
        FillDwgCombo();
        m_dwgCombo->setFocus();
    }
    UpdateStates();
    m_updating = false;
    return true;
}

void CDlgDwgCmpProp::FillDwgCombo()
{
    m_dwgCombo->clear();
    m_dwgs.clear();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (m_record.NewProjID.isEmpty() || !db)
        return;
    CSbvDwgTagArray listed;
    db->ListDwgTags(listed, m_record.NewProjID, false, false);
    // A page may be compared with another page of its own drawing, not with itself.
    const bool onePage = m_dwg.GetPageCount() <= 1;
    for (auto& dwg : listed) {
        if (onePage && dwg->DocID == m_dwg.GetID())
            continue;
        // m_dwgs gets an entry for each combo item and none for a skipped drawing, so a combo
        // index is also an index into m_dwgs. With three drawings listed and the second skipped,
        // combo index 1 is the third one. The text is read before the move empties the pointer.
        m_dwgCombo->addItem(dwg->Desc);
        m_dwgs.push_back(std::move(dwg));
    }
    // QComboBox selects the first item by itself when it is filled. Without this a drawing would
    // look chosen while NewDwgID is still empty.
    m_dwgCombo->setCurrentIndex(-1);
}

void CDlgDwgCmpProp::UpdateStates()
{
    m_projCombo->setEnabled(!m_existing);
    m_browse->setEnabled(!m_existing);
    m_dwgCombo->setEnabled(!m_existing && m_projCombo->currentIndex() >= 0);
    m_ok->setText(m_existing ? QStringLiteral("OK") : QStringLiteral("Align..."));
}

void CDlgDwgCmpProp::SetDesc(const QString& text)
{
    if (m_descFixed)
        return;
    m_updating = true;
    m_desc->setText(text);
    m_updating = false;
}

void CDlgDwgCmpProp::OnProjChosen(int index)
{
    if (index < 0 || size_t(index) >= m_projs.size())
        return;
    const CSbvProj& proj = *m_projs[size_t(index)];
    m_record.NewProjID = proj.ProjID;
    // The earlier drawing or file belongs to the previous choice. With both fields empty, OnOk
    // refuses until a drawing of this project or a file is chosen.
    m_record.NewDwgID.clear();
    m_record.NewFile.clear();
    m_file->clear();
    FillDwgCombo();
    SetDesc(proj.Desc);
    UpdateStates();
    m_modified = true;
}

void CDlgDwgCmpProp::OnDwgChosen(int index)
{
    if (index < 0 || size_t(index) >= m_dwgs.size())
        return;
    const CSbvDwgTag& dwg = *m_dwgs[size_t(index)];
    m_record.NewDwgID = dwg.DocID;
    m_record.NewFile = dwg.DocFile;
    m_file->setText(dwg.DocFile);
    QString desc = dwg.Desc;
    const int proj = m_projCombo->currentIndex();
    // A drawing from another project gets that project's name in front: "Plan A" of "North Hall"
    // becomes "North Hall - Plan A", while one from the drawing's own project stays "Plan A".
    if (m_record.NewProjID != m_dwg.GetProjID() && proj >= 0)
        desc = m_projCombo->itemText(proj) + QStringLiteral(" - ") + desc;
    SetDesc(desc);
    m_modified = true;
}

void CDlgDwgCmpProp::OnBrowse()
{
    QString exts;
    GetDwgExtList(exts, true);
    QStringList patterns;
    // The extensions come separated by semicolons and the filter wants patterns separated by
    // spaces: "tif;pdf" becomes "*.tif *.pdf".
    for (const QString& ext : exts.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << QStringLiteral("*.") + ext;
    QFileDialog pick(this, QStringLiteral("Select drawing file for drawing comparison"), m_record.NewFile);
    pick.setFileMode(QFileDialog::ExistingFile);
    pick.setOption(QFileDialog::DontUseNativeDialog);
    pick.setNameFilters({QStringLiteral("Drawing files (%1)").arg(patterns.join(QLatin1Char(' '))),
                         QStringLiteral("All files (*)")});
    if (pick.exec() != QDialog::Accepted || pick.selectedFiles().isEmpty())
        return;
    const QString path = pick.selectedFiles().front();
    m_record.NewFile = path;
    // A browsed file stands without project and drawing, so both IDs go. Emptying the combos and
    // m_dwgs together keeps their indexes matched, and UpdateStates then disables the drawing
    // combo.
    m_record.NewProjID.clear();
    m_record.NewDwgID.clear();
    m_file->setText(path);
    m_projCombo->setCurrentIndex(-1);
    m_dwgCombo->clear();
    m_dwgs.clear();
    // Only the last extension is dropped: "A1.rev2.pdf" proposes "A1.rev2".
    SetDesc(QFileInfo(path).completeBaseName());
    UpdateStates();
    m_modified = true;
}

void CDlgDwgCmpProp::OnOk()
{
    if (!m_existing && m_record.NewDwgID.isEmpty() && m_record.NewFile.isEmpty()) {
        RMessageBox(QStringLiteral("You must select a drawing or a file"), MB_OK | MB_ICONEXCLAMATION, {}, this);
        return;
    }
    const QString desc = m_desc->text().trimmed();
    // No is the default button, so pressing Enter at the question returns to the dialog instead of
    // accepting a blank description.
    if (desc.isEmpty() &&
        RMessageBox(QStringLiteral("If you don't enter a description,\nit will be difficult to identify this comparison "
                                   "later.\nDo you wish to continue with a blank description?"),
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {}, this) != IDYES)
        return;
    // The comparison must come before the assignment below. It uses the trimmed text, and it also
    // catches a proposed description that was never typed and so did not pass through textEdited.
    if (desc != m_record.Desc)
        m_modified = true;
    m_record.Desc = desc;
    accept();
}
