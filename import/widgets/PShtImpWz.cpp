/*
 * Runs the two-page wizard that sets up an import session. The first page settles whether the
 * drawings go to a project or a plain root folder, and stores a new project as soon as the page is
 * accepted. The second picks the name mapping, the next sequence number and the source
 * assignments, with samples that follow the input. The session manager is changed only in each
 * page's validatePage, after its checks pass. The second page relies on the project mode set by
 * the first. Both page objects live through Back and Next, so m_created and m_firstShow carry over
 * between visits.
 */
#include "import/widgets/PShtImpWz.h"

#include "foundation/MsgBox.h"
#include "foundation/Scale.h"
#include "drawing/imaging/SorbelImg.h"
#include "import/session/ImpHooks.h"
#include "import/session/ImpPrefs.h"
#include "import/session/VrnoImpMgr.h"
#include "guikit/GuiXTree.h"
#include "online/ftp/FtpSiteOps.h"
#include "projects/dialogs/FolderTreeIcons.h"
#include "projects/dialogs/DlgRFolder.h"
#include "standards/SbvStdsDBMgr.h"
#include "stores/SbvProjDBMgr.h"
#include "data/DataLayer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Its combo row carries an empty project ID, which matches no stored project, and so
// OnProjectChanged treats it as new.
const QString kNewProj = QStringLiteral(" <new>");

}  // namespace

CPPgImpWzProj::CPPgImpWzProj(CVrnoImpMgr& mgr, QWidget* parent) : QWizardPage(parent), m_mgr(mgr)
{
    setTitle(QStringLiteral("Output Folder/Project Selection"));
    auto* layout = new QVBoxLayout(this);
    m_proj = new QRadioButton(QStringLiteral("Assign the drawings to a Corvada project"), this);
    m_noProj = new QRadioButton(QStringLiteral("DON'T assign the drawings to a Corvada project"), this);
    m_proj->setChecked(true);
    layout->addWidget(m_proj);
    layout->addWidget(m_noProj);
    auto* form = new QFormLayout;
    m_projCombo = new QComboBox(this);
    m_projId = new QLineEdit(this);
    m_projId->setReadOnly(true);
    m_desc = new QLineEdit(this);
    m_scale = new QComboBox(this);
    m_tree = new CRXTreeDir(this);
    m_tree->setObjectName(QStringLiteral("1189"));
    m_tree->setHeaderHidden(true);
    m_tree->setMinimumHeight(90);
    SetFolderTreeIcons(*m_tree);
    m_browse = new QPushButton(QStringLiteral("Browse..."), this);
    m_folderLabel = new QLabel(QStringLiteral("Project Folder :"), this);
    form->addRow(QStringLiteral("Project :"), m_projCombo);
    form->addRow(QStringLiteral("Project ID :"), m_projId);
    form->addRow(QStringLiteral("Description :"), m_desc);
    form->addRow(QStringLiteral("Default Scale :"), m_scale);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_tree, 1);
    folderRow->addWidget(m_browse, 0, Qt::AlignTop);
    form->addRow(m_folderLabel, folderRow);
    layout->addLayout(form);
    m_upload = new QCheckBox(QStringLiteral("Upload imported files to FTP site"), this);
    m_upload->setEnabled(false);
    layout->addWidget(m_upload);
    // activated and clicked report the user's actions, not setCurrentIndex or setChecked. Code
    // that changes these widgets must therefore call the handlers itself, as initializePage does.
    connect(m_projCombo, &QComboBox::activated, this, &CPPgImpWzProj::OnProjectChanged);
    connect(m_proj, &QRadioButton::clicked, this, &CPPgImpWzProj::OnAssignChanged);
    connect(m_noProj, &QRadioButton::clicked, this, &CPPgImpWzProj::OnAssignChanged);
    connect(m_browse, &QPushButton::clicked, this, &CPPgImpWzProj::OnBrowse);
}

bool CPPgImpWzProj::AssignToProject() const { return m_proj->isChecked(); }

// An empty folder has to clear the tree, or the path of the previous choice would stay on show.
void CPPgImpWzProj::ShowFolder(const QString& folder)
{
    if (folder.isEmpty())
        m_tree->clear();
    else
        m_tree->ShowPath(folder, false);
}

// Reads the ID from m_projId, not from the combo, so it must run after that field is updated. The
// site is looked up only for a non-empty ID, which leaves out a new project. The tick is removed
// along with the offer, so a disabled box never stays checked here.
void CPPgImpWzProj::UpdateUploadOption()
{
    CSbvFtpSite site;
    const QString id = m_projId->text();
    const bool offered = AssignToProject() && !id.isEmpty() && LoadFtpSite(id, site) && !site.UploadUser.isEmpty();
    m_upload->setEnabled(offered);
    if (!offered)
        m_upload->setChecked(false);
}

// Fills the project and scale lists afresh and preselects the project named by the openProjectId
// hook, if that hook is set.
void CPPgImpWzProj::initializePage()
{
    const QString preselect = GetImpHooks().openProjectId.IsSet() ? GetImpHooks().openProjectId() : QString();
    m_projs.clear();
    CSbvProjPtrArray list;
    // Without a project database the list stays empty and only the row for a new project is
    // offered.
    if (CSbvProjDBMgr* db = CSbvProjDBMgr::Get())
        db->ListProjs(list, false);
    for (const auto& p : list)
        m_projs.push_back(*p);
    // The sort ignores case and works on the page's own copies. Combo rows are one off from
    // m_projs because of the first row, so later lookups go by ID and not by index.
    std::sort(m_projs.begin(), m_projs.end(),
              [](const CSbvProj& a, const CSbvProj& b) { return a.Desc.compare(b.Desc, Qt::CaseInsensitive) < 0; });
    m_projCombo->clear();
    // " <new>" sorts first for its leading blank.
    m_projCombo->addItem(kNewProj, QString());
    // Row 0 is the new project, which stays selected when there is no ID to preselect or it is not
    // in the list. If the wanted project comes second in the sorted list, the count is 3 after its
    // row is added and selected becomes 2.
    int selected = 0;
    for (const CSbvProj& p : m_projs) {
        m_projCombo->addItem(p.Desc, p.ProjID);
        if (!preselect.isEmpty() && p.ProjID == preselect)
            selected = m_projCombo->count() - 1;
    }
    m_projCombo->setCurrentIndex(selected);
    m_scale->clear();
    CRScalePtrArray scales;
    CSbvStdsDBMgr::Get().ListStdScales(scales);
    for (const auto& s : scales)
        m_scale->addItem(s->Desc);
    m_projCombo->setFocus();
    // Comes after the scale list is filled, because OnProjectChanged selects one of its entries.
    if (AssignToProject())
        OnProjectChanged();
    m_folderLabel->setText(AssignToProject() ? QStringLiteral("Project Folder :") : QStringLiteral("Root Folder :"));
}

// Shows a stored project's values and locks them, or empties the fields and opens them for a new
// one. The ID field is what validatePage later uses to tell the two apart.
void CPPgImpWzProj::OnProjectChanged()
{
    m_upload->setChecked(false);
    const QString id = m_projCombo->currentData().toString();
    const auto found = std::find_if(m_projs.begin(), m_projs.end(), [&](const CSbvProj& p) { return p.ProjID == id; });
    const bool existing = found != m_projs.end();
    if (existing) {
        m_projId->setText(found->ProjID);
        m_desc->setText(found->Desc);
        m_projFolder = found->Folder;
        m_scale->setCurrentIndex(-1);
        for (int i = 0; i < m_scale->count(); ++i) {
            // The first scale text that begins with the project's value is taken, with case
            // respected. The empty test matters: any text starts with an empty string, so a
            // project without a scale would otherwise get the first entry.
            if (!found->Scale.isEmpty() && m_scale->itemText(i).startsWith(found->Scale)) {
                m_scale->setCurrentIndex(i);
                break;
            }
        }
    } else {
        m_projId->clear();
        m_desc->clear();
        m_projFolder.clear();
        m_scale->setCurrentIndex(-1);
    }
    m_desc->setEnabled(!existing);
    m_scale->setEnabled(!existing);
    m_browse->setEnabled(!existing);
    ShowFolder(m_projFolder);
    UpdateUploadOption();
}

// Switching sides drops what was entered on the other side. Going to the root folder clears the
// project's ID, description, folder and combo choice, so on return the user picks a project again
// or describes a new one. Going to a project forgets the root folder.
void CPPgImpWzProj::OnAssignChanged()
{
    const bool proj = AssignToProject();
    if (!proj) {
        m_projCombo->setCurrentIndex(-1);
        m_projId->clear();
        m_desc->clear();
        m_projFolder.clear();
        ShowFolder(m_rootFolder);
        m_scale->setCurrentIndex(-1);
    } else {
        m_rootFolder.clear();
        ShowFolder(m_projFolder);
    }
    m_upload->setChecked(false);
    m_projCombo->setEnabled(proj);
    m_desc->setEnabled(proj);
    m_scale->setEnabled(proj);
    m_browse->setEnabled(true);
    // Runs after the ID has been cleared and the choice changed, since the offer depends on both.
    UpdateUploadOption();
    m_folderLabel->setText(proj ? QStringLiteral("Project Folder :") : QStringLiteral("Root Folder :"));
}

// The variable folder goes in as the remembered starting point and comes back as the choice. If
// the selection is given up, neither the page nor the preference changes. Otherwise the folder
// goes to the field of the current side and becomes the starting point for next time.
void CPPgImpWzProj::OnBrowse()
{
    QString folder = RImpPrefs::ProjDirInit();
    const bool proj = AssignToProject();
    const QString message = proj ? QStringLiteral("Select a folder for the project.") : QStringLiteral("Select a root folder.");
    const QString explain =
        proj ? QString()
             : QStringLiteral("Select the root folder. Click on any folder to see its subfolders.  Press the \"New "
                              "Folder...\" button to create a new subfolder for the currently selected folder.");
    if (!SelectProjectFolder(folder, true, message, explain, this))
        return;
    (proj ? m_projFolder : m_rootFolder) = folder;
    ShowFolder(folder);
    RImpPrefs::SetProjDirInit(folder);
}

// A false result keeps the wizard on this page. Database work is done before the manager is told
// anything, so a failed store leaves the session's settings as they were.
bool CPPgImpWzProj::validatePage()
{
    // Returns false even after a folder was picked, so the user sees the choice on the page and
    // presses Next again.
    auto askBrowse = [this](const QString& text) {
        if (RMessageBox(text, MB_YESNO | MB_ICONQUESTION, {}, this) == IDYES)
            OnBrowse();
        return false;
    };
    if (!AssignToProject()) {
        if (m_rootFolder.isEmpty())
            return askBrowse(QStringLiteral("You must select a destination folder.\nDo you want to do that now?"));
        // A root folder has no project and thus no FTP site to upload to, so both settings are
        // switched off, including any left from an earlier pass through this page.
        m_mgr.SetProjectMode(false);
        m_mgr.SetupFtp(false);
        m_mgr.SetOutputFolder(m_rootFolder);
        return true;
    }
    // The check ignores blanks at both ends, so a description of spaces alone is refused.
    if (m_desc->text().trimmed().isEmpty()) {
        RMessageBox(QStringLiteral("You must enter a description for a new Corvada project"), MB_OK | MB_ICONEXCLAMATION,
                    {}, this);
        return false;
    }
    if (m_projFolder.isEmpty())
        return askBrowse(QStringLiteral("You must select a project folder.\nDo you want to do that now?"));
    CSbvProj proj;
    proj.ProjID = m_projId->text();
    proj.Desc = m_desc->text();
    proj.Folder = m_projFolder;
    proj.Scale = m_scale->currentIndex() >= 0 ? m_scale->currentText() : QString();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    // Only a project without an ID is written. A stored one was locked on the page and goes to the
    // manager without a database update.
    if (proj.ProjID.isEmpty() && db) {
        QString error;
        // Say the first Next added a project, then the user went back and changed the description.
        // The stored row is read by m_created, its ID and Guid go into proj, and UpdateProj writes
        // the new values. With the ID now set, the adding step below is skipped.
        if (!m_created.isEmpty()) {
            // Back and Next again with " <new>": the project this run added takes the values,
            // no second one is made.
            CSbvProj before;
            std::unique_ptr<CRDataRec> row;
            if (db->GetProj(m_created, before, &row)) {
                proj.ProjID = m_created;
                proj.Guid = before.Guid;
                if (!db->UpdateProj(proj, row.get(), error, &before)) {
                    RMessageBox(error, MB_OK | MB_ICONERROR, {}, this);
                    return false;
                }
            }
        }
        // Still empty on the first pass, or when the project added earlier can no longer be read;
        // then one is added. SetNewProjId comes first because AddProj needs the ID it assigns.
        if (proj.ProjID.isEmpty()) {
            if (!db->SetNewProjId(proj) || !db->AddProj(proj, &error)) {
                RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR, {}, this);
                return false;
            }
            // Noted only after AddProj succeeds, so a failed attempt is tried again as an addition
            // and not as an update.
            m_created = proj.ProjID;
        }
    }
    m_mgr.SetProjectMode(true);
    m_mgr.SetProject(proj);
    m_mgr.SetupFtp(m_upload->isEnabled() && m_upload->isChecked());
    return true;
}

CPPgImpWzNmMap::CPPgImpWzNmMap(CVrnoImpMgr& mgr, QWidget* parent) : QWizardPage(parent), m_mgr(mgr)
{
    setTitle(QStringLiteral("Filename Mapping"));
    CSbvStdsDBMgr::Get().ListNmMaps(m_maps);
    auto* form = new QFormLayout(this);
    m_mapCombo = new QComboBox(this);
    // Shows the number after the last one used: a last sequence of 41 appears as 42, and
    // validatePage takes the one off again.
    m_seq = new QLineEdit(QString::number(mgr.GetLastSeq() + 1), this);
    m_seq->setValidator(new QIntValidator(0, 999999, m_seq));
    m_sampleDesc = new QLineEdit(this);
    m_sampleFolder = new QLineEdit(this);
    m_sampleName = new QLineEdit(this);
    for (QLineEdit* e : {m_sampleDesc, m_sampleFolder, m_sampleName})
        e->setReadOnly(true);
    m_asnFile = new QComboBox(this);
    m_asnFolder = new QComboBox(this);
    form->addRow(QStringLiteral("Name Mapping :"), m_mapCombo);
    form->addRow(QStringLiteral("Next sequence number :"), m_seq);
    form->addRow(QStringLiteral("Sample Description :"), m_sampleDesc);
    form->addRow(QStringLiteral("Sample Sub-folder :"), m_sampleFolder);
    form->addRow(QStringLiteral("Sample Filename :"), m_sampleName);
    form->addRow(QStringLiteral("Source Page/Filename Assign :"), m_asnFile);
    form->addRow(QStringLiteral("Source Sub-folder Assign :"), m_asnFolder);
    connect(m_mapCombo, &QComboBox::activated, this, &CPPgImpWzNmMap::OnMappingChanged);
    // A new number changes the samples but not which nouns the formulas use, so the assign lists
    // and the user's choices in them are left alone.
    connect(m_seq, &QLineEdit::textChanged, this, [this] { ComputeSamples(false); });
}

// The first visit fills the mapping list and both assign lists. Later visits only recompute the
// samples, so choices made before going back are kept.
void CPPgImpWzNmMap::initializePage()
{
    if (m_firstShow) {
        // Pointers are sorted and m_maps keeps its own order. A combo row is thus no index into
        // m_maps, and the mapping is found by ID.
        std::vector<const CVrnoNmMap*> sorted;
        for (const auto& m : m_maps)
            sorted.push_back(m.get());
        std::sort(sorted.begin(), sorted.end(), [](const CVrnoNmMap* a, const CVrnoNmMap* b) {
            return a->Desc.compare(b->Desc, Qt::CaseInsensitive) < 0;
        });
        m_mapCombo->clear();
        for (const CVrnoNmMap* m : sorted)
            m_mapCombo->addItem(m->Desc, m->NmMapID);
        const QString last = RImpPrefs::LastStdNmMap();
        const int at = last.isEmpty() ? -1 : m_mapCombo->findData(last);
        // Takes the mapping used last if it is still listed, else the first row, else -1 when
        // there are no mappings; in that last case validatePage refuses to go on.
        m_mapCombo->setCurrentIndex(at >= 0 ? at : (m_mapCombo->count() > 0 ? 0 : -1));
        const int index = FindNmMapById(m_maps, m_mapCombo->currentData().toString());
        if (index >= 0)
            m_current = *m_maps[size_t(index)];
        ComputeSamples(true);
        m_firstShow = false;
    } else {
        ComputeSamples(false);
    }
}

// A new mapping brings its own assignments, so the lists are refilled and earlier choices there
// are lost. The mapping is remembered at once, even if the wizard is cancelled later.
void CPPgImpWzNmMap::OnMappingChanged()
{
    const int index = FindNmMapById(m_maps, m_mapCombo->currentData().toString());
    if (index < 0)
        return;
    m_current = *m_maps[size_t(index)];
    ComputeSamples(true);
    RImpPrefs::SetLastStdNmMap(m_current.NmMapID);
}

// Evaluates the three formulas in preview mode with the number typed. All three share one usage
// record, cleared once beforehand, so at the end it covers the nouns of the description, folder
// and name together.
void CPPgImpWzNmMap::ComputeSamples(bool refill)
{
    m_nf.SetPreview(true, m_seq->text().toInt());
    RImpNounUsage usage;
    ClearNounUsage(usage);
    m_sampleDesc->setText(EvalNmMapFmla(m_current.FmlaDesc, m_nf, &usage));
    m_sampleFolder->setText(EvalNmMapFmla(m_current.FmlaFolder, m_nf, &usage));
    m_sampleName->setText(EvalNmMapFmla(m_current.FmlaName, m_nf, &usage));
    if (!refill)
        return;
    for (QComboBox* combo : {m_asnFile, m_asnFolder}) {
        combo->clear();
        for (int code = AsnNone; code < AsnCount; ++code) {
            // An assignment is offered only if its noun occurs in one of the formulas. AsnNone is
            // tested first, so it is offered regardless and is not looked up as a noun.
            if (code == AsnNone || usage[size_t(AsnCodeNoun(code))])
                combo->addItem(AsnCodeName(code), code);
        }
    }
    // findData gives -1 when the mapping's assignment is not on offer; raising that to 0 selects
    // the AsnNone row, which was added first.
    m_asnFile->setCurrentIndex(std::max(0, int(m_asnFile->findData(m_current.AsnFile))));
    m_asnFolder->setCurrentIndex(std::max(0, int(m_asnFolder->findData(m_current.AsnFolder))));
}

bool CPPgImpWzNmMap::validatePage()
{
    if (m_mapCombo->currentIndex() < 0) {
        RMessageBox(QStringLiteral("You must select a name mapping"), MB_OK | MB_ICONEXCLAMATION, {}, this);
        return false;
    }
    // Tests the evaluated sample, not the formula, so a formula that yields nothing is refused as
    // well. The mode was set when the first page was accepted.
    if (m_mgr.IsProjectMode() && m_sampleDesc->text().isEmpty()) {
        RMessageBox(QStringLiteral("The selected name mapping has no description.\nWhen importing to a project, you must "
                                   "have a description."),
                    MB_OK | MB_ICONEXCLAMATION, {}, this);
        m_mapCombo->setFocus();
        return false;
    }
    // Without UserInput or a sequence every page would get the same name.
    const QString problem = CheckNmMapFmla(m_current.FmlaName, QStringLiteral("Filename Formula"), true, true, m_nf);
    if (!problem.isEmpty()) {
        RMessageBox(problem, MB_OK | MB_ICONEXCLAMATION, {}, this);
        m_mapCombo->setFocus();
        return false;
    }
    // The choices go into a copy, so m_current keeps the mapping's own assignments.
    CVrnoNmMap map = m_current;
    map.AsnFile = m_asnFile->currentIndex() >= 0 ? m_asnFile->currentData().toInt() : 0;
    map.AsnFolder = m_asnFolder->currentIndex() >= 0 ? m_asnFolder->currentData().toInt() : 0;
    // The base is the number before the first one to use, so 42 gives 41. The validator lets 0
    // through, which gives -1.
    m_mgr.SetSeqBase(m_seq->text().toInt() - 1);
    m_mgr.SetNmMap(map);
    return true;
}

CPShtImpWz::CPShtImpWz(CVrnoImpMgr& mgr, QWidget* parent) : QWizard(parent)
{
    setWindowTitle(QStringLiteral("Initialize Import Session"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    // The next page's construction reads the last sequence as the session stands before page 1
    // changes it.
    m_nmMap = new CPPgImpWzNmMap(mgr, this);
    m_proj = new CPPgImpWzProj(mgr, this);
    // The order of the addPage calls sets the order shown, so the project page comes first
    // although it was built second.
    addPage(m_proj);
    addPage(m_nmMap);
}
