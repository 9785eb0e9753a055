/*
 * Edits the general settings and keeps Excel's per-user registry lists in step with the add-in
 * option. Plain flags are left to CRPrefPage, while the description mode and the project folder
 * are held in members that LoadPrefs fills, Validate or OnBrowse updates and SavePrefs writes.
 * When the Excel option differs from its value at opening, SavePrefs runs RegisterExcelAddin
 * before storing anything, because that call may turn the option off.
 */
#include "shell/DlgPrefGen.h"

#include "foundation/DwgDesc.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/SysUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QPushButton>

namespace {

// Only the versions listed here are looked at when the add-in is registered or removed.
constexpr const char* kOfficeVersions[] = {"14.0", "12.0", "11.0", "10.0", "9.0"};

// "12.0" with "Excel\Options" gives Software\Microsoft\Office\12.0\Excel\Options; without a sub
// path the result is the version's own key.
QString OfficeKey(const char* version, const char* sub = nullptr)
{
    QString key = QStringLiteral("Software\\Microsoft\\Office\\%1").arg(QLatin1String(version));
    if (sub)
        key += QLatin1Char('\\') + QLatin1String(sub);
    return key;
}

// Takes the first value of OPEN, OPEN1, OPEN2 ... that names the add-in out of the list and
// moves every later one down a name, so that Excel finds the list without a gap.
void RemoveFromOpenList(const RRegKey& options, const QString& addin)
{
    bool removed = false;
    // With OPEN = a, OPEN1 = the add-in and OPEN2 = b, pass 1 deletes OPEN1, pass 2 writes b to
    // OPEN1 and deletes OPEN2, and pass 3 finds no OPEN3 and stops.
    for (int i = 0;; ++i) {
        const QString name = i == 0 ? QStringLiteral("OPEN") : QStringLiteral("OPEN%1").arg(i);
        const std::optional<RRegValue> value = RReg::Query(options, name);
        if (!value || value->type != REG_SZ)
            break;
        if (!removed) {
            // Looks for the path inside the text rather than comparing the whole, as Excel may put
            // switches and quotes around it.
            if (value->Text().contains(addin)) {
                RReg::DeleteValue(options, name);
                removed = true;
            }
            continue;
        }
        // The first name carries no number, so the value of OPEN1 moves to OPEN, not to OPEN0.
        const QString before = i == 1 ? QStringLiteral("OPEN") : QStringLiteral("OPEN%1").arg(i - 1);
        RReg::SetValue(options, RRegValue::FromText(before, value->Text()));
        RReg::DeleteValue(options, name);
    }
}

}  // namespace

CDlgPrefGen::CDlgPrefGen(QWidget* parent) : CRPrefPage(QStringLiteral("General"), Idd, parent)
{
    auto* form = new QFormLayout(this);
    m_desc = new QComboBox(this);
    m_desc->setObjectName(QString(RPref::DwgDescCvt));
    // Each item carries its mode as data, and loading and validation go by that data, so items can
    // be reordered freely.
    m_desc->addItem(QStringLiteral("Filename without Extension"), int(DwgDescFilename));
    m_desc->addItem(QStringLiteral("Filename with Folder Prefix"), int(DwgDescDirPrefix));
    m_desc->addItem(QStringLiteral("Filename with Folder Suffix"), int(DwgDescDirSuffix));
    form->addRow(QStringLiteral("Default dwg desc :"), m_desc);
    form->addRow(QStringLiteral("New project folder :"), AddFolderRow(m_tree, m_browse));
    AddFlag(form, QStringLiteral("Use F2 key to begin editing in grids"), RPref::Grid_EditF2, 0);
    m_excel = AddFlag(form, QStringLiteral("Use Corvada Excel Add-on (EXCEL 32-BIT VERSION ONLY)"), RPref::UseExcel, 0);
    AddFlag(form, QStringLiteral("Automatically create planroom projects and project folders"), RPref::AutoProj, 0);
    AddFlag(form, QStringLiteral("Include measurement detail number in description"), RPref::DoxDesc_InclDet, 0);
    AddFlag(form, QStringLiteral("Organize Traces in a Tree"), RPref::TraceUseTree, 1);
    AddFlag(form, QStringLiteral("Start new measurement on control panel trace double-click"), RPref::CtrlPnl_TrNewMeas,
            1);
    AddFlag(form, QStringLiteral("Use Easy Trace Edit when description dropped for new trace"),
            RPref::TraceDescDropUseEasy, 1);
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(m_excel, &QCheckBox::clicked, this, [this] { OnExcelClicked(); });
}

void CDlgPrefGen::LoadPrefs(CSbvPrefs& prefs)
{
    CRPrefPage::LoadPrefs(prefs);
    m_instDir = prefs.GetInstDir();
    m_excelAtOpen = GetInt(RPref::UseExcel);
    // The older "CIN" manner is not offered: no item shows it and it is kept.
    m_descMode = GetDwgDescMode();
    // findData gives -1 for a mode without an item, which leaves the combo blank. Validate sees
    // that index and leaves m_descMode alone, so the mode is saved unchanged unless the user picks
    // another.
    m_desc->setCurrentIndex(m_desc->findData(m_descMode));
    m_folder.clear();
    prefs.ReadStr(RPref::FolderProjNew, m_folder);
    ShowFolder(m_tree, m_folder);
}

void CDlgPrefGen::OnBrowse()
{
    TakeValues();
    if (!BrowseFolder(m_folder, false, QStringLiteral("New Project Folder"),
                             QStringLiteral("Select the starting folder to use when selecting/creating project "
                                            "folders.   Click on any folder to see its subfolders.")))
        return;
    ShowFolder(m_tree, m_folder);
}

void CDlgPrefGen::OnExcelClicked()
{
    // Has to be read before TakeValues, which replaces the held value with the state of the box.
    const int before = GetInt(RPref::UseExcel);
    TakeValues();
    const int now = GetInt(RPref::UseExcel);
    if (now == before)
        return;
    RMessageBox(now ? QStringLiteral("NOTE: Checking this option will add the\nVeltrano Addin to the Add-in list in "
                                     "Excel.\n\nYou must still select \"Add-ins...\" from\nthe Excel menu and check "
                                     "\"Veltrano\"")
                    : QStringLiteral("WARNING: Un-checking this option will break any\nVeltrano Corvada formulas you "
                                     "have previously created."),
                MB_OK, QString(), this);
}

bool CDlgPrefGen::Validate()
{
    if (!CRPrefPage::Validate())
        return false;
    if (m_desc->currentIndex() >= 0)
        m_descMode = m_desc->currentData().toInt();
    return true;
}

void CDlgPrefGen::SavePrefs(CSbvPrefs& prefs)
{
    const int useExcel = GetInt(RPref::UseExcel);
    if (useExcel != m_excelAtOpen) {
        // RegisterExcelAddin clears this when the add-in file is missing. The result is put back
        // into the page's values before the base class saves them, so the stored option matches
        // what was done.
        bool on = useExcel != 0;
        RegisterExcelAddin(on, m_instDir, parentWidget());
        SetInt(RPref::UseExcel, on ? 1 : 0);
    }
    CRPrefPage::SavePrefs(prefs);
    SetDwgDescMode(m_descMode);
    prefs.WriteStr(RPref::FolderProjNew, m_folder);
}

void CDlgPrefGen::RegisterExcelAddin(bool& on, const QString& instDir, QWidget* parent)
{
    QString addin = instDir;
    AppendPathPart(addin, QStringLiteral("vrnoExcel.xll"));
    if (on && !QFileInfo::exists(addin)) {
        RMessageBox(QStringLiteral("Corvada Excel Add-in File missing:\n    %1").arg(addin), MB_OK, QString(), parent);
        // From here the call runs as a removal, so entries left from an earlier registration are
        // taken out too.
        on = false;
    }
    for (const char* version : kOfficeVersions) {
        const QString managerPath = OfficeKey(version, "Excel\\Add-in Manager");
        RRegKey manager = HKEY_CURRENT_USER.Sub(managerPath);
        if (!RReg::KeyExists(manager)) {
            // A version whose own key is missing is not installed.
            if (!RReg::KeyExists(HKEY_CURRENT_USER.Sub(OfficeKey(version))) || RReg::CreateKey(manager) != ERROR_SUCCESS)
                continue;
        }
        if (on) {
            // The add-in's path is the name of the value and its data is empty, which is why the
            // removal below deletes by path.
            RReg::SetValue(manager, RRegValue::FromText(addin, QString()));
            continue;
        }
        RReg::DeleteValue(manager, addin);
        // The manager list holds the add-ins on offer and the OPEN values those Excel loads at
        // start; a removal has to clear both.
        const RRegKey options = HKEY_CURRENT_USER.Sub(OfficeKey(version, "Excel\\Options"));
        if (RReg::KeyExists(options))
            RemoveFromOpenList(options, addin);
    }
}
