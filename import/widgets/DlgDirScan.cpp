/*
 * Lets the user pick drawing files from a scanned folder, and shows the stored values of one page.
 * The scan runs in a fixed order: folder choice, search, sort, marking of the files the session
 * holds, then the tree dialog, whose chosen paths go back to the caller. Nothing is added to the
 * session here; the manager is only asked whether it knows a path. The properties dialog fills its
 * fields once from the record and changes nothing in it.
 */
#include "import/widgets/DlgDirScan.h"

#include "drawing/imaging/SorbelImg.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "guikit/GuiXTree.h"
#include "import/session/ImpDwgTag.h"
#include "import/session/ImpPrefs.h"
#include "import/session/VrnoImpMgr.h"
#include "import/widgets/VrnoDlg.h"
#include "projects/widgets/DlgDocScan.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Extensions without dots, parted by semicolons. The scan takes the list as its filter and the
// message about an empty folder shows it as it stands.
constexpr char kImportExts[] = "tif;tiff;cpc;cal;pdf;pln";

}  // namespace

CVrnoDlgDirScan::CVrnoDlgDirScan(const QStringList& found, QWidget* parent) : QDialog(parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgDirScanPos), 3.0, 3.0);
    setWindowTitle(QStringLiteral("Folder Scan for Drawings"));
    auto* layout = new QVBoxLayout(this);
    m_tree = new CRXTreeSelPath(this);
    m_tree->SetImages(CRXTreeSel::StateImages());
    m_tree->FillFromPaths(found, true);
    layout->addWidget(m_tree, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Click a box to choose or leave out a file or a whole folder."), this), 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    bottom->addWidget(buttons);
    layout->addLayout(bottom);
    resize(480, 400);
    m_tree->setFocus();
}

QStringList CVrnoDlgDirScan::ChosenPaths() const { return m_tree->GetSelPaths(); }

// The return value tells only whether the tree dialog was cancelled, so callers must look at the
// chosen list to learn whether there is anything to add.
bool CVrnoDlgDirScan::Scan(CVrnoImpMgr& mgr, QWidget* parent, QString& root, QStringList& chosen)
{
    // Emptied first, so that each early return below leaves no paths of an earlier call.
    chosen.clear();
    QFileDialog pick(parent, QStringLiteral("Select a folder to scan for files"), RImpPrefs::ScanDirInit());
    pick.setFileMode(QFileDialog::Directory);
    pick.setOption(QFileDialog::ShowDirsOnly);
    pick.setOption(QFileDialog::DontUseNativeDialog);
    if (pick.exec() != QDialog::Accepted || pick.selectedFiles().isEmpty())
        return true;
    // Set only once a folder was accepted; until then the caller's value stays.
    root = QFileInfo(pick.selectedFiles().front()).absoluteFilePath();
    // Remembered before the search, so the next scan starts at this folder even if it holds no
    // drawings or the tree is cancelled.
    RImpPrefs::SetScanDirInit(root);
    QStringList found = CDlgDocScan::RunScan(root, QString::fromLatin1(kImportExts), parent);
    if (found.isEmpty()) {
        RMessageBox(QString::asprintf("No drawing files found (extensions %s)", kImportExts), MB_OK | MB_ICONINFORMATION,
                    {}, parent);
        return true;
    }
    // Files of one folder stand together, as the tree wants them.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // The marking comes after the sort and the lookup before the suffix: "C:/p/a.tif" is looked up
    // as it is and becomes "C:/p/a.tif|X" only when the session has it. Marked earlier, the suffix
    // would take part in the ordering.
    for (QString& path : found) {
        if (mgr.FindDwgTagBySource(path))
            path += QStringLiteral("|X");
    }
    CVrnoDlgDirScan dlg(found, parent);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    chosen = dlg.ChosenPaths();
    return true;
}

// The values are copied into the fields here and no reference to the record is kept, so later
// changes to the record do not show in an open dialog.
CVrnoDlgDwgProp::CVrnoDlgDwgProp(const CVrnoImpDwgTag& r, QWidget* parent) : QDialog(parent)
{
    KeepImpPlacement(*this, QString(RPref::ImportDlgDwgPropPos), 4.5, 3.5);
    setWindowTitle(QStringLiteral("Drawing Properties"));
    auto* layout = new QVBoxLayout(this);
    // Builds one titled box of read-only fields and returns its form, so that a caller can add
    // rows of another kind.
    auto group = [&](const char* title, std::initializer_list<std::pair<const char*, QString>> rows) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* form = new QFormLayout(box);
        for (const auto& [label, value] : rows) {
            auto* edit = new QLineEdit(value, box);
            edit->setReadOnly(true);
            form->addRow(QString::fromLatin1(label), edit);
        }
        layout->addWidget(box);
        return form;
    };
    // A page number of 0 leaves the field blank. The page description follows without a label, as
    // a second line to the page.
    group("Original File Properties", {{"Filename :", r.Name},
                                       {"Page :", r.Page > 0 ? QString::number(r.Page) : QString()},
                                       {"", r.PageDesc},
                                       {"Sub-Folder :", r.SourceSubFolder},
                                       {"Full Path :", r.SourcePath}});
    group("Entered Information", {{"User Input :", r.UserInput},
                                  {"Discipline :", r.Discipline},
                                  {"Location :", r.Location},
                                  {"Prefix :", r.Prefix},
                                  {"Version :", r.Version},
                                  {"Output Rotation :", RotationName(r.Rotation)}});
    QFormLayout* out = group("Output Generated", {{"", r.Error},
                                                  {"Filename :", r.OutputFile},
                                                  {"Sub-Folder :", r.OutputFolder},
                                                  {"Description :", r.Desc}});
    auto* complete = new QCheckBox(this);
    complete->setChecked(r.Complete);
    // Disabled because a check box has no read-only state as the line edits do.
    complete->setEnabled(false);
    // Row 0 puts the box above the error text, although the group was filled before.
    out->insertRow(0, QStringLiteral("Completed :"), complete);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the button box reports it through rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
