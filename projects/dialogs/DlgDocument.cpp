// The drawing properties window.
#include "projects/dialogs/DlgDocument.h"

#include "stores/SbvProjDBMgr.h"
#include "model/drawing/DwgImg.h"
#include "model/drawing/SorbelDwg.h"
#include "foundation/DwgDesc.h"
#include "foundation/GuidText.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/widgets/TextLimit.h"
#include "projects/dialogs/DlgProject.h"
#include "model/projects/SbvProj.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Edits the identity of one drawing through a set of members that stand between the drawing and
// the controls. LoadFromDwg and SetProj fill the members, exec shows them, accept reads the
// controls back and checks them, and StoreToDwg copies them into a drawing. SetFile and
// OnNewProject change members while the window is open, so they read the controls first to keep
// what was typed. Project records come from the database through this helper, which gives null
// unless the database is open; its callers test for that.
CSbvProjDBMgr* Db()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

bool ChooseFileDefault(QWidget* parent, const QString& current, QString& chosen)
{
    QString pairs;
    GetDwgOpenFilter(pairs, true);
    QStringList filters;
    const QStringList parts = pairs.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    // The filter text is read as name and pattern pairs split by "|", while Qt wants "name
    // (patterns)" entries joined by ";;". "Plans (*.pdf;*.tif)|*.pdf;*.tif" becomes "Plans (*.pdf
    // *.tif)": the name is cut at its bracket and the semicolons turn into spaces. A last part
    // without a partner is skipped.
    for (qsizetype n = 0; n + 1 < parts.size(); n += 2) {
        QString patterns = parts[n + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(parts[n].section(QLatin1Char('('), 0, 0).trimmed(), patterns);
    }
    chosen = QFileDialog::getOpenFileName(parent, QStringLiteral("Select drawing file for new drawing"), current,
                                          filters.join(QStringLiteral(";;")), nullptr,
                                          QFileDialog::DontUseNativeDialog);
    return !chosen.isEmpty();
}

bool NewProjectDefault(CSbvProj& proj, bool& autoBackup, QWidget* parent)
{
    CDlgProject dialog(parent);
    dialog.SetProj(nullptr);
    dialog.SetProjGuid(NewGuidText());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    proj = dialog.GetProj();
    autoBackup = dialog.GetAutoBackup();
    return true;
}

bool OpensAsDrawing(const QString& file)
{
    RDwgImaging* imaging = GetDwgImaging();
    // Kept as a PDF: the check does not turn a scanned page into a raster.
    int pdfState = 1;
    // Without an imaging object the file cannot be tried, and it is then accepted.
    return !imaging || imaging->OpenDwgImgPage(file, true, 0, &pdfState) != nullptr;
}

QLabel* ReadOnlyText(QWidget* parent, int id)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

}  // namespace

CDlgDocument::Services& CDlgDocument::GetServices()
{
    static Services services;
    return services;
}

std::array<QString, 4> CDlgDocument::FormatSizes(int w, int h, int dpiX, int dpiY)
{
    // Inches and millimetres need a division by the resolution, so without a positive value in
    // both directions those two texts stay empty and only the raw numbers are shown.
    if (dpiX <= 0 || dpiY <= 0)
        return {QString(), QString(), QString::asprintf("%d W x %d H", w, h), QString::asprintf("%d H x %d V", dpiX, dpiY)};
    // A page of 2550 x 3300 dots at 300 dpi gives "8.50 W x 11.00 H" in inches. In millimetres it
    // is 215.9 x 279.4; adding 0.5 before the cut to int rounds to the nearest, so the text is
    // "216 W x 279 H".
    return {QString::asprintf("%4.2lf W x %4.2lf H", double(w) / dpiX, double(h) / dpiY),
            QString::asprintf("%d W x %d H", int(w * 25.4 / dpiX + 0.5), int(h * 25.4 / dpiY + 0.5)),
            QString::asprintf("%d W x %d H", w, h), QString::asprintf("%d H x %d V", dpiX, dpiY)};
}

CDlgDocument::CDlgDocument(QWidget* parent) : QDialog(parent), m_proj(std::make_unique<CSbvProj>())
{
    setWindowTitle(QStringLiteral("Drawing Properties Window"));
    setObjectName(QString::number(Idd));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_descEdit = new QLineEdit(this);
    m_descEdit->setObjectName(QString::number(IdcDesc));
    LimitTextField(m_descEdit, CSbvProjDBMgr::ColumnSize(Documents_DocDesc));
    form->addRow(QStringLiteral("Description :"), m_descEdit);
    auto* fileRow = new QHBoxLayout;
    m_fileEdit = new QLineEdit(this);
    m_fileEdit->setObjectName(QString::number(IdcFile));
    LimitTextField(m_fileEdit, CSbvProjDBMgr::ColumnSize(Documents_DocFile));
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_browse->setObjectName(QString::number(IdcBrowse));
    fileRow->addWidget(m_fileEdit, 1);
    fileRow->addWidget(m_browse);
    form->addRow(QStringLiteral("File :"), fileRow);
    auto* projRow = new QHBoxLayout;
    m_projCombo = new QComboBox(this);
    m_projCombo->setObjectName(QString::number(IdcProj));
    m_newProj = new QPushButton(QStringLiteral("New..."), this);
    m_newProj->setObjectName(QString::number(IdcNewProj));
    projRow->addWidget(m_projCombo, 1);
    projRow->addWidget(m_newProj);
    form->addRow(QStringLiteral("Project :"), projRow);
    m_idLabel = ReadOnlyText(this, IdcDwgId);
    form->addRow(QStringLiteral("Drawing ID :"), m_idLabel);
    // Names, IDs and labels run in the order in which FormatSizes returns its texts, because
    // ShowValues pairs texts and labels by index alone.
    const char* sizeNames[] = {"Size in Inches :", "Size in Millimeters :", "Size in Dots :", "Dots per Inch :"};
    const int sizeIds[] = {IdcSizeIn, IdcSizeMm, IdcSizeDots, IdcDpi};
    for (size_t n = 0; n < m_sizeLabels.size(); ++n) {
        m_sizeLabels[n] = ReadOnlyText(this, sizeIds[n]);
        form->addRow(QString::fromLatin1(sizeNames[n]), m_sizeLabels[n]);
    }
    layout->addLayout(form);
    m_specBox = new QCheckBox(QStringLiteral("Specification file"), this);
    m_specBox->setObjectName(QString::number(IdcSpec));
    layout->addWidget(m_specBox);
    m_scanBox = new QCheckBox(QStringLiteral("Scan this folder for more drawings"), this);
    m_scanBox->setObjectName(QString::number(IdcScan));
    layout->addWidget(m_scanBox);
    auto* bottom = new QHBoxLayout;
    m_delete = new QPushButton(QStringLiteral("Delete Drawing"), this);
    m_delete->setObjectName(QString::number(ResultDelete));
    bottom->addWidget(m_delete);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDocument::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Ends the dialog through done and not accept, so a drawing can be deleted even when its
    // project or file would not pass the checks there.
    connect(m_delete, &QPushButton::clicked, this, [this] { done(ResultDelete); });
    connect(m_browse, &QPushButton::clicked, this, &CDlgDocument::OnBrowse);
    connect(m_newProj, &QPushButton::clicked, this, &CDlgDocument::OnNewProject);
}

CDlgDocument::~CDlgDocument() = default;

// The tick counts only in the save form, the one form in which exec shows the box.
bool CDlgDocument::GetScanMore() const { return m_saveForm && m_scanBox->isChecked(); }

void CDlgDocument::LoadFromDwg(const CSorbelDwg* dwg)
{
    // A fresh record and a cleared flag keep a second load from carrying over the project of the
    // first.
    m_proj = std::make_unique<CSbvProj>();
    m_projCreated = false;
    if (!dwg) {
        m_newDwg = true;
        m_desc.clear();
        m_file.clear();
        m_dwgId.clear();
        m_projId.clear();
        m_type.clear();
        m_spec = false;
        m_sizes = {};
        return;
    }
    const RDwgVals& vals = dwg->GetVals();
    m_desc = vals.Desc;
    m_file = vals.File;
    m_dwgId = vals.ID;
    m_projId = vals.ProjID;
    m_type = vals.Type;
    m_spec = vals.IsSpec;
    if (!m_projId.isEmpty()) {
        CSbvProjDBMgr* db = Db();
        if (!db || !db->GetProj(m_projId, *m_proj))
            m_projId.clear();
    }
    if (!m_file.isEmpty())
        FillMissing();
    // The ID alone decides: a drawing that already has a file and a description but no ID is still
    // a new one.
    m_newDwg = m_dwgId.isEmpty();
    // For a new drawing with a known project, a description made from the project folder and the
    // file replaces the one set so far, including one the drawing brought along. An empty result
    // leaves the earlier text. The relative path is not kept here, as StoreToDwg works it out
    // again.
    if (m_newDwg && !m_projId.isEmpty() && !m_file.isEmpty()) {
        QString desc;
        QString relPath;
        MakeDwgDescForFile(m_proj->Folder, m_file, desc, relPath);
        if (!desc.isEmpty())
            m_desc = desc;
    }
    const RECT page = dwg->GetImgRect();
    m_sizes = FormatSizes(page.Width(), page.Height(), dwg->GetDpiX(), dwg->GetDpiY());
}

void CDlgDocument::SetProj(const QString& projId)
{
    CSbvProjDBMgr* db = Db();
    // Read into a separate record first, so that a failed read leaves the present project and its
    // ID untouched.
    auto proj = std::make_unique<CSbvProj>();
    if (projId.isEmpty() || !db || !db->GetProj(projId, *proj))
        return;
    m_proj = std::move(proj);
    m_projId = projId;
}

void CDlgDocument::FillMissing()
{
    // Each value is filled only while it is empty, so typed or loaded values win. From "Plan1.pdf"
    // come the description "Plan1" and the type ".pdf".
    if (m_desc.isEmpty()) {
        m_desc = GetPathFileName(m_file);
        StripPathExt(m_desc);
    }
    if (m_projId.isEmpty()) {
        // The project list file of the file's folder, or of the nearest folder above it.
        QString folder = m_file;
        StripPathName(folder);
        QStringList ids;
        CSbvProjDBMgr* db = Db();
        // The list has to name exactly one project. With two or more there is no way to tell which
        // is meant, so the ID stays empty and the user has to pick.
        if (db && FindListFolder(folder, ids) && ids.size() == 1 && db->GetProj(ids.front(), *m_proj))
            m_projId = ids.front();
    }
    if (m_type.isEmpty()) {
        const QString suffix = QFileInfo(m_file).suffix();
        m_type = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    }
}

void CDlgDocument::StoreToDwg(CSorbelDwg& dwg) const
{
    RDwgVals& vals = dwg.Vals();
    vals.Desc = m_desc;
    vals.File = m_file;
    vals.ID = m_dwgId;
    vals.ProjID = m_projId;
    vals.Type = m_type;
    vals.IsSpec = m_spec;
    QString rel;
    // Worked out from the present folder and file at each store, so it follows a change of either.
    // It is empty when the project has no folder or no relative path can be made.
    vals.RelPath = !m_proj->Folder.isEmpty() && MakeRelPath(m_proj->Folder, m_file, rel) ? rel : QString();
}

void CDlgDocument::FillProjCombo()
{
    m_projCombo->clear();
    m_projs.clear();
    CSbvProjDBMgr* db = Db();
    // A new drawing can go into any listed project. An existing one gets its own project as the
    // sole entry, so it cannot be moved to another from here.
    if (m_newDwg && db) {
        db->ListProjs(m_projs, false);
    } else if (!m_projId.isEmpty()) {
        auto own = std::make_unique<CSbvProj>();
        *own = *m_proj;
        m_projs.push_back(std::move(own));
    }
    int selected = -1;
    // Items are added in the order of m_projs, and ReadControls relies on that when it uses the
    // combo index to look up the record.
    for (size_t n = 0; n < m_projs.size(); ++n) {
        m_projCombo->addItem(m_projs[n]->Desc, m_projs[n]->ProjID);
        if (!m_projId.isEmpty() && m_projs[n]->ProjID == m_projId)
            selected = int(n);
    }
    // A combo box selects its first item by itself when it is filled. Setting -1 when no project
    // matches undoes that, so accept asks for a project instead of taking one nobody chose.
    m_projCombo->setCurrentIndex(selected);
}

void CDlgDocument::ShowValues()
{
    m_descEdit->setText(m_desc);
    m_fileEdit->setText(m_file);
    m_idLabel->setText(m_dwgId);
    for (size_t n = 0; n < m_sizes.size(); ++n)
        m_sizeLabels[n]->setText(m_sizes[n]);
    m_specBox->setChecked(m_spec);
    FillProjCombo();
}

void CDlgDocument::ReadControls()
{
    m_desc = m_descEdit->text().trimmed();
    m_file = m_fileEdit->text().trimmed();
    m_spec = m_specBox->isChecked();
    const int at = m_projCombo->currentIndex();
    m_projId = at >= 0 ? m_projCombo->itemData(at).toString() : QString();
    // The whole record is taken over along with the ID, because StoreToDwg needs the folder of the
    // selected project.
    if (at >= 0 && size_t(at) < m_projs.size())
        *m_proj = *m_projs[size_t(at)];
}

int CDlgDocument::exec()
{
    // Has to run before OnBrowse: SetFile reads the controls back into the members, and controls
    // not yet filled would wipe the loaded description and project.
    ShowValues();
    m_newProj->setVisible(m_newDwg);
    m_delete->setVisible(m_showDelete);
    m_scanBox->setVisible(m_saveForm);
    // Browsing is offered from the start only when there is no file yet; accept brings the button
    // back when it refuses the file.
    m_browse->setVisible(m_file.isEmpty());
    m_descEdit->setFocus();
    if (m_file.isEmpty()) {
        OnBrowse();
        // OnBrowse returns nothing, so a file that is still empty is the sign that the file window
        // was cancelled.
        if (m_file.isEmpty())
            return QDialog::Rejected;
    }
    return QDialog::exec();
}

void CDlgDocument::SetFile(const QString& file)
{
    // ShowValues below overwrites the controls, so edits made in them are taken into the members
    // first.
    ReadControls();
    m_file = file;
    FillMissing();
    ShowValues();
}

void CDlgDocument::OnBrowse()
{
    const Services& services = GetServices();
    QString chosen;
    const bool picked = services.chooseFile ? services.chooseFile(m_file, chosen) : ChooseFileDefault(this, m_file, chosen);
    if (picked && !chosen.isEmpty())
        SetFile(chosen);
}

void CDlgDocument::OnNewProject()
{
    ReadControls();
    CSbvProj proj;
    bool autoBackup = false;
    const Services& services = GetServices();
    const bool made =
        services.newProject ? services.newProject(proj, autoBackup, this) : NewProjectDefault(proj, autoBackup, this);
    CSbvProjDBMgr* db = Db();
    if (!made || !db)
        return;
    QString error;
    // The ID must be set before the record is added. SetNewProjId reports no text, so when it
    // fails the error is still empty and the general server message is shown instead.
    if (!db->SetNewProjId(proj) || !db->AddProj(proj, &error)) {
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR, QString(),
                    this);
        return;
    }
    // The backup flag and the last project are written only after the project was added, so a
    // refused project leaves neither behind.
    CSbvProjAddlInfo info;
    info.SetFlag(proj.ProjID, autoBackup ? 1 : 0);
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteStr(RPref::LastProjID, proj.ProjID);
    // The project is now in the database and stays there even if this dialog is cancelled, so the
    // flag does not wait for OK.
    m_projCreated = true;
    *m_proj = proj;
    m_projId = proj.ProjID;
    // Reads the project list again, which brings in the new project and selects it through
    // m_projId.
    FillProjCombo();
}

void CDlgDocument::accept()
{
    // The checks below work on the members, so the controls are read first. A failed check leaves
    // the window open with the typed text in place.
    ReadControls();
    if (m_projId.isEmpty()) {
        RMessageBox(QStringLiteral("No project specified"), MB_OK | MB_ICONEXCLAMATION, QString(), this);
        m_projCombo->setFocus();
        return;
    }
    if (m_file.isEmpty()) {
        RMessageBox(QStringLiteral("No file specified"), MB_OK | MB_ICONEXCLAMATION, QString(), this);
        // The button may be hidden because exec began with a file that has since been erased from
        // the field.
        m_browse->setVisible(true);
        m_browse->setFocus();
        return;
    }
    // A record for a file that is no drawing would only open without its image: the reason is
    // shown as the file is tried, and nothing is stored.
    if (m_newDwg && !OpensAsDrawing(m_file)) {
        // Only a new drawing gets here, so the properties of an existing one can still be saved
        // when its file does not open.
        m_browse->setVisible(true);
        m_browse->setFocus();
        return;
    }
    QDialog::accept();
}
