// The project defaults dialog: its rows with their menu, Apply, and the .prjdflt exchange.
#include "extensions/values/DlgExtProjDflt.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "foundation/widgets/SaveFileDlg.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/doxels/SbvDoxUpd.h"
#include "model/extensions/ExtStrm.h"
#include "platform/wintypes.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr char kFilter[] = "Project Default Export (*.prjdflt);;All files (*)";

// A default's row: its context menu applies the row's value to the project's measurements.
class CRGuiLRowInpUomDflt : public CRGuiLRowInpUom {
public:
    explicit CRGuiLRowInpUomDflt(std::unique_ptr<CRGui> value) : CRGuiLRowInpUom(std::move(value)) {}

    // The menu's point is relative to the root widget, so it is mapped to the screen first. The
    // choice is passed on as a notification carrying the row index, which lets the dialog commit a
    // pending edit before ApplyRow runs. The result is 1 even when the menu is dismissed.
    int OnNotify(int code, RGuiArg arg) override
    {
        if (code != RGuiCode::ContextMenu || !m_pRoot || !arg)
            return CRGuiLRowInpUom::OnNotify(code, arg);
        const POINT* pt = reinterpret_cast<const POINT*>(arg);
        QMenu menu(m_pRoot);
        QAction* apply = menu.addAction(QStringLiteral("Apply value to all existing measurements"));
        apply->setData(100);
        if (menu.exec(m_pRoot->mapToGlobal(QPoint(pt->x, pt->y))) == apply)
            m_pRoot->PostNotify(CDlgExtProjDflt::NotifyApplyRow, m_nIndex);
        return 1;
    }
};

// The wait cursor while a long step runs.
class RWaitCursor {
public:
    // Qt stacks override cursors, so each set needs exactly one restore. Tying the pair to a scope
    // keeps them balanced on every return.
    RWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// An empty result means that no file was chosen, and the Export and Import buttons then do
// nothing. Without preferences the start directory is empty.
QString ChooseProjDfltFile(bool save, QWidget* parent)
{
    const CSbvPrefs* prefs = GetAppPrefs();
    const QString start = prefs ? prefs->GetProjectDir() : QString();
    if (save)
        return CRSaveFileDlg::Ask(parent, QStringLiteral("Export project defaults to..."), start,
                                  QString::fromLatin1(kFilter), QStringLiteral("prjdflt"));
    // The Qt dialog, as the export's, the same on every desktop.
    return QFileDialog::getOpenFileName(parent, QStringLiteral("Import project defaults from..."), start,
                                        QString::fromLatin1(kFilter), nullptr, QFileDialog::DontUseNativeDialog);
}

// m_bNewProj must be set before CreateRoot runs, because BuildRows reads it to decide which kind
// of row to add. During construction virtual calls reach this class's versions, not those of a
// class derived from it.
CDlgExtProjDflt::CDlgExtProjDflt(bool newProj, QWidget* parent)
    : CDlgExtItemVal(RPref::DlgExtProjDflt2, RPref::DlgExtProjDfltPcnt, parent), m_bNewProj(newProj ? 1 : 0)
{
    m_strCaption = QStringLiteral("Extension Project Defaults");
    m_chooseFile = ChooseProjDfltFile;
    // The rows are there from the start: the defaults are read once, for the object's life.
    CreateRoot();
}

CDlgExtProjDflt::~CDlgExtProjDflt() = default;

// Takes copies, so edits stay in the dialog until StoreValues writes them to the manager. m_values
// runs parallel to m_dflts, with the same index for the same default, and must not be resized
// afterwards because row elements may refer to its strings.
void CDlgExtProjDflt::LoadDefaults()
{
    m_bLoaded = 1;
    for (const CSbvExtProjDflt* dflt : CSbvExtMgr::Get().GetProjDfltList())
        m_dflts.push_back(*dflt);
    m_values.assign(m_dflts.size(), QString());
}

void CDlgExtProjDflt::BuildRows(bool keepFocus)
{
    // Remembered before LoadDefaults sets m_bLoaded, as the loop below needs to know whether the
    // values still have to be filled in.
    const bool first = !m_bLoaded;
    if (first)
        LoadDefaults();
    const int focus = ClearRows();
    m_rowDflt.clear();
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    for (size_t i = 0; i < m_dflts.size(); ++i) {
        const CSbvExtProjDflt& dflt = m_dflts[i];
        // A default gets a row only if its extension is a formula standard that still has the
        // variable, and the variable is not itself a formula. Skipped defaults keep their place in
        // m_dflts, so row numbers and default numbers can differ.
        const auto* std = dynamic_cast<const CSbvExtStdFmla*>(mgr.FindStd(dflt.StdExtID));
        const CSbvExtStdItem* item = std ? std->FindItem(dflt.VarName) : nullptr;
        if (!item || item->Type == CSbvExtStdItem::Formula)
            continue;
        if (first) {
            m_values[i] = dflt.Value;
            // The item's own default text stands in for an empty stored value, on the first build
            // only. A rebuild takes m_values as it is, so edited or imported values survive.
            if (m_values[i].isEmpty())
                item->GetDfltText(m_values[i]);
        }
        // The values are sized once, so the elements may hold their texts.
        std::unique_ptr<CRGui> element = MakeExtProjDfltElement(*item, m_values[i]);
        const QString unit = item->Type == CSbvExtStdItem::CheckBox ? QString() : ExtUnitText(item->Uom, item->UomText);
        // Maps the row about to be added to its default. If the second of three defaults is
        // skipped, m_rowDflt is {0, 2} and row 1 means default 2.
        m_rowDflt.push_back(int(i));
        // A new project has no measurements to apply a value to, so its rows are plain ones
        // without the context menu.
        if (m_bNewProj) {
            AddRow(item->Name, item->GetListText(), std::move(element), unit);
            continue;
        }
        auto row = std::make_unique<CRGuiLRowInpUomDflt>(std::move(element));
        row->m_strDesc = item->Name;
        row->m_strUnit = unit;
        AddCustomRow(std::move(row), item->GetListText());
    }
    if (keepFocus && focus >= 0)
        FocusRow(focus);
}

void CDlgExtProjDflt::OnOpen()
{
    CRGuiDlg* dlg = GetDialog();
    auto* apply = new QPushButton(QStringLiteral("Apply All"), dlg);
    apply->setObjectName(QStringLiteral("1108"));
    auto* exportBtn = new QPushButton(QStringLiteral("Export"), dlg);
    exportBtn->setObjectName(QStringLiteral("1106"));
    auto* importBtn = new QPushButton(QStringLiteral("Import"), dlg);
    importBtn->setObjectName(QStringLiteral("1107"));
    for (QPushButton* b : {apply, exportBtn, importBtn}) {
        b->setAutoDefault(false);
        // Help's position is looked up anew for each button, since every insertion moves it one to
        // the right. The result is Apply All, Export, Import, then Help.
        m_pBottomBar->insertWidget(m_pBottomBar->indexOf(static_cast<QWidget*>(m_pHelp)), b);
    }
    apply->setEnabled(!m_bNewProj);
    // The pending edit has to reach m_values before it is applied, and a refused edit stops the
    // action. With no defaults the range is 0 to -1, which Apply rejects. Using dlg as the context
    // ends the connection when the dialog is destroyed.
    QObject::connect(apply, &QPushButton::clicked, dlg, [this] {
        if (CommitPending())
            Apply(0, int(m_dflts.size()) - 1);
    });
    QObject::connect(exportBtn, &QPushButton::clicked, dlg, [this] {
        const QString path = m_chooseFile ? m_chooseFile(true, GetDialog()) : QString();
        if (!path.isEmpty())
            Export(path);
    });
    QObject::connect(importBtn, &QPushButton::clicked, dlg, [this] {
        const QString path = m_chooseFile ? m_chooseFile(false, GetDialog()) : QString();
        if (!path.isEmpty())
            Import(path);
    });
}

int CDlgExtProjDflt::OnGuiNotify(int code, std::intptr_t arg)
{
    // The argument is the row index sent by the row's context menu. As with Apply All, nothing is
    // applied while the pending edit is refused.
    if (code == NotifyApplyRow) {
        if (CommitPending())
            ApplyRow(int(arg));
        return 0;
    }
    // Handled here so that the base class does not act on it.
    if (code == NotifyInstChanged)
        return 0;
    return CDlgExtItemVal::OnGuiNotify(code, arg);
}

// Translates a row into its index in m_dflts and applies that one default. A row outside the
// current list is ignored.
void CDlgExtProjDflt::ApplyRow(int row)
{
    if (row >= 0 && row < int(m_rowDflt.size()))
        Apply(m_rowDflt[size_t(row)], m_rowDflt[size_t(row)]);
}

// first and last are inclusive indexes into m_dflts, not rows. The call does nothing for a new
// project, without a project id or database, or for an empty or out-of-range span.
void CDlgExtProjDflt::Apply(int first, int last)
{
    if (m_bNewProj || m_projId.isEmpty() || first < 0 || last >= int(m_dflts.size()) || first > last)
        return;
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!db)
        return;
    RWaitCursor wait;
    CSbvExtProjDfltMap map;
    for (int i = first; i <= last; ++i) {
        // The edited text goes into a copy, leaving the loaded default as it was. The map is keyed
        // by the upper-case name, so of two names differing only in case the later one wins.
        CSbvExtProjDflt copy = m_dflts[size_t(i)];
        copy.Value = m_values[size_t(i)];
        map[copy.VarName.toUpper()] = copy;
    }
    CSbvDoxUpdProjDflt update(map);
    db->ApplyDoxActAll(m_projId, update);
    if (!update.Message().isEmpty())
        RMessageBox(update.Message(), MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
    // Listeners are told only when the update reports changed entries.
    if (m_notifyChanged && !update.GetChanged().isEmpty())
        m_notifyChanged(update.GetChanged());
}

// Copies the edited values back to the manager's own defaults, matched by variable name because
// the dialog holds copies. Names the manager no longer has are skipped, and the project is saved
// once, after all values are set.
void CDlgExtProjDflt::StoreValues(const QString& projId)
{
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    for (size_t i = 0; i < m_dflts.size(); ++i) {
        if (CSbvExtProjDflt* own = mgr.FindProjDflt(m_dflts[i].VarName))
            own->Value = m_values[i];
    }
    mgr.SaveProjDflts(projId);
}

// Writes one ProjDflt object with Name and Value for each default, whether or not it has a row.
// Import looks for these same names, so the two must change together.
bool CDlgExtProjDflt::Export(const QString& path)
{
    CRStrmTxtOut out;
    if (!out.Open(path)) {
        RMessageBox(QStringLiteral("Unable to open file \"%1\"").arg(path), MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
        return false;
    }
    for (size_t i = 0; i < m_dflts.size(); ++i) {
        out.BeginObject(QStringLiteral("ProjDflt"));
        out.WriteStr(QStringLiteral("Name"), m_dflts[i].VarName);
        out.WriteStr(QStringLiteral("Value"), m_values[i]);
        out.EndObject();
    }
    // Both results count as part of the write, so a failure while finishing or closing is reported
    // like any other.
    if (!out.Finish() || !out.Close()) {
        RMessageBox(QStringLiteral("Unable to write file \"%1\"").arg(path), MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
        return false;
    }
    return true;
}

// Reads values into the dialog only; the manager's defaults stay unchanged until StoreValues. The
// result is false only when the file cannot be opened, and true even if no value was usable.
bool CDlgExtProjDflt::Import(const QString& path)
{
    CRStrmTxtIn in;
    if (!in.Open(path)) {
        RMessageBox(QStringLiteral("Unable to open file \"%1\"").arg(path), MB_OK | MB_ICONEXCLAMATION, {}, GetDialog());
        return false;
    }
    int loaded = 0;
    int unused = 0;
    int invalid = 0;
    {
        // The inner block ends the wait cursor before the summary box appears.
        RWaitCursor wait;
        CSbvExtMgr& mgr = CSbvExtMgr::Get();
        while (in.Next()) {
            if (!in.IsObject() || in.GetName() != QLatin1String("ProjDflt")) {
                ++invalid;
                ExtSkipObject(in);
                continue;
            }
            // Both start empty for each object, so a missing Value is checked as an empty text and
            // never inherits the previous object's. Unknown fields are passed over without being
            // counted.
            QString name, value;
            while (in.Next()) {
                if (in.IsObject())
                    ExtSkipObject(in);
                else if (in.GetName() == QLatin1String("Name"))
                    name = in.GetStr();
                else if (in.GetName() == QLatin1String("Value"))
                    value = in.GetStr();
            }
            // The name must match exactly, including case. When it is not found, std and item both
            // become null, so dflt is neither dereferenced nor used as an index below.
            const auto dflt = std::find_if(m_dflts.begin(), m_dflts.end(),
                                           [&name](const CSbvExtProjDflt& d) { return d.VarName == name; });
            const auto* std = dflt == m_dflts.end() ? nullptr : dynamic_cast<const CSbvExtStdFmla*>(mgr.FindStd(dflt->StdExtID));
            const CSbvExtStdItem* item = std ? std->FindItem(name) : nullptr;
            QString message;
            if (item && item->Type != CSbvExtStdItem::Formula && item->CheckValue(value, message)) {
                // Assigned in place, which keeps m_values at its size. If a name occurs twice in
                // the file, the later valid value wins and both count as loaded.
                m_values[size_t(dflt - m_dflts.begin())] = value;
                ++loaded;
            } else {
                ++unused;
            }
        }
    }
    RMessageBox(QString::asprintf("%3d defaults loaded\n%3d defaults invalid or not used\n%3d invalid commands in file",
                                  loaded, unused, invalid),
                MB_OK | MB_ICONINFORMATION, {}, GetDialog());
    // The rows are rebuilt so that their elements show the imported texts.
    RebuildKeepingFocus();
    return true;
}
