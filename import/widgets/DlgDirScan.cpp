#include "import/widgets/DlgDirScan.h"

#include "foundation/MsgBox.h"
#include "drawing/imaging/SorbelImg.h"
#include "import/session/ImpDwgTag.h"
#include "import/session/ImpPrefs.h"
#include "import/session/VrnoImpMgr.h"
#include "projects/widgets/DlgDocScan.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr char kImportExts[] = "tif;tiff;cpc;cal;pdf;pln";

}  // namespace

bool RunDirScan(CVrnoImpMgr& mgr, QWidget* parent, QString& root, QStringList& chosen)
{
    chosen.clear();
    QFileDialog pick(parent, QStringLiteral("Select a folder to scan for files"), RImpPrefs::ScanDirInit());
    pick.setFileMode(QFileDialog::Directory);
    pick.setOption(QFileDialog::ShowDirsOnly);
    pick.setOption(QFileDialog::DontUseNativeDialog);
    if (pick.exec() != QDialog::Accepted || pick.selectedFiles().isEmpty())
        return true;
    root = QFileInfo(pick.selectedFiles().front()).absoluteFilePath();
    RImpPrefs::SetScanDirInit(root);
    QStringList found = CDlgDocScan::RunScan(root, QString::fromLatin1(kImportExts), parent);
    if (found.isEmpty()) {
        RMessageBox(QString::asprintf("No drawing files found (extensions %s)", kImportExts), MB_OK | MB_ICONINFORMATION,
                    {}, parent);
        return true;
    }
    for (QString& path : found) {
        if (mgr.FindDwgTagBySource(path))
            path += QStringLiteral("|X");
    }
    CDlgDocScan dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Folder Scan for Drawings"));
    dlg.SetPaths(found);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    chosen = dlg.CheckedPaths();
    return true;
}

CVrnoDlgDwgProp::CVrnoDlgDwgProp(const CVrnoImpDwgTag& r, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Drawing Properties"));
    auto* layout = new QVBoxLayout(this);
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
    complete->setEnabled(false);
    out->insertRow(0, QStringLiteral("Completed :"), complete);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}
