// The share export and its drag window.
#include "projects/sharedlg/ShareExport.h"

#include "drawing/window/DwgWndHooks.h"
#include "drawing/window/WndDwg.h"
#include "foundation/MsgBox.h"
#include "foundation/PathFns.h"
#include "foundation/SbvPrefs.h"
#include "drawing/display/DwgVwMap.h"
#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvProj.h"
#include "platform/app/CmdTarget.h"
#include "projects/share/SbvShrInfo.h"
#include "stores/SbvProjDBMgr.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>

namespace {

// Carries the export command from the drawing window to a file that can be dragged into another
// program. The hook that ConnectShareExport installs calls ExportShare, which looks up the
// drawing's project, asks for a path, writes the share and opens a CDlgShrExp, whose CRXEditDrag
// starts the drag. The share bit links both ends: ExportShare sets it once the file is written,
// the window's destructor clears it, and the command is refused while the open-dialog mask is
// non-zero.
void SetShareBit(bool set)
{
    if (const auto& post = GetDwgWndHooks().setDlgOpen)
        post(set, RDlgMaskBits::DlgShare);
}

// With no mask hook installed, or a hook that returns no value, no dialog counts as open and the
// command stays available.
bool NoToolDlgOpen()
{
    const auto& mask = GetDwgWndHooks().dlgMask;
    return !mask || mask().value_or(0) == 0;
}

// Accepts a null window or a window without a drawing; a drawing with an empty project ID does not
// count, because ExportShare looks the project up by that ID.
bool ShowsProjectDwg(const CRWndDwg* wnd)
{
    const CSorbelDwg* dwg = wnd ? wnd->GetDwg() : nullptr;
    return dwg && !dwg->GetProjID().isEmpty();
}

}  // namespace

// --- the drag edit ------------------------------------------------------------------------------

CRXEditDrag::CRXEditDrag(QWidget* parent) : QLineEdit(parent) { setReadOnly(true); }

// The edit shows the bare name while m_path keeps the full path for the drag:
// "/jobs/a/TowerShare.vnxxml" is displayed as "TowerShare.vnxxml".
void CRXEditDrag::SetPath(const QString& path)
{
    m_path = path;
    setText(QFileInfo(path).fileName());
}

std::unique_ptr<QMimeData> CRXEditDrag::MakeMimeData() const
{
    auto data = std::make_unique<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(m_path)});
    return data;
}

void CRXEditDrag::mousePressEvent(QMouseEvent* event)
{
    m_down = event->button() == Qt::LeftButton;
    m_pressed = event->position().toPoint();
    QLineEdit::mousePressEvent(event);
}

void CRXEditDrag::mouseMoveEvent(QMouseEvent* event)
{
    // Small movements stay ordinary mouse moves. With a drag distance of 10, an offset of (6, 3)
    // sums to 9 and goes to the line edit, while (6, 4) reaches 10 and starts the drag.
    if (!m_down || !(event->buttons() & Qt::LeftButton) || m_path.isEmpty() ||
        (event->position().toPoint() - m_pressed).manhattanLength() < QApplication::startDragDistance()) {
        QLineEdit::mouseMoveEvent(event);
        return;
    }
    // Cleared before exec, which returns only when the drag ends, so one press starts at most one
    // drag.
    m_down = false;
    auto* drag = new QDrag(this);
    // QDrag takes ownership of the data, so the unique_ptr has to release it.
    drag->setMimeData(MakeMimeData().release());
    drag->exec(Qt::CopyAction);
}

// --- the drag window ----------------------------------------------------------------------------

CDlgShrExp::CDlgShrExp(const QString& path, QWidget* parent) : QDialog(parent), m_edit(new CRXEditDrag(this))
{
    setWindowTitle(QStringLiteral("Share Export"));
    // Closing must delete the window, since only the destructor gives the share bit back. A
    // pointer returned by ExportShare is therefore invalid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* box = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Click and drag the filename below to attach the share file to an email "
                                           "message or another application."),
                            this);
    text->setWordWrap(true);
    box->addWidget(text);
    m_edit->setObjectName(QString::number(IdcFile));
    m_edit->SetPath(path);
    box->addWidget(m_edit);
    box->addStretch(1);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("IDOK"));
    close->setDefault(true);
    box->addWidget(close, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    resize(380, 140);
}

// The constructor does not set the bit; whoever creates the window sets it first, as ExportShare
// does.
CDlgShrExp::~CDlgShrExp() { SetShareBit(false); }

void CDlgShrExp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (auto* close = findChild<QPushButton*>(QStringLiteral("IDOK")))
        close->setFocus();
}

// --- the command --------------------------------------------------------------------------------

CDlgShrExp* ExportShare(CRWndDwg& wnd)
{
    CSorbelDwg* dwg = wnd.GetDwg();
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    if (!dwg || !db || !db->IsOpen())
        return nullptr;
    CSbvProj proj;
    if (db->GetProj(dwg->GetProjID(), proj) != 1)
        return nullptr;
    // A project folder that is empty or no longer exists falls back to the project directory of
    // the preferences.
    QString folder = proj.Folder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = GetAppPrefs() ? GetAppPrefs()->GetProjectDir() : QString();
    QFileDialog ask(wnd.window(), QStringLiteral("Export Share as..."), folder,
                    QStringLiteral("Veltrano XML File (*.vnxxml)"));
    ask.setOption(QFileDialog::DontUseNativeDialog);
    ask.setAcceptMode(QFileDialog::AcceptSave);
    ask.setFileMode(QFileDialog::AnyFile);
    ask.setDefaultSuffix(QStringLiteral("vnxxml"));
    // The two-argument arg fills both places in one pass, so a "%2" inside the project description
    // is not replaced. A description "Tower" suggests "TowerShare.vnxxml".
    ask.selectFile(QStringLiteral("%1Share%2").arg(MakeValidFileName(proj.Desc), QStringLiteral(".vnxxml")));
    if (ask.exec() != QDialog::Accepted || ask.selectedFiles().isEmpty())
        return nullptr;
    const QString path = ask.selectedFiles().front();

    CSbvShrInfo share;
    share.AddDrawing(proj, *dwg, wnd.GetVwMgr().FormatView(true));
    QString error;
    if (!share.Write(path, &error)) {
        // No window offers a file that is not there.
        RMessageBox(QStringLiteral("Unable to write the share file \"%1\":\n    %2").arg(path, error),
                    MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    // Set only after a successful write, so the early returns above have no bit to undo.
    SetShareBit(true);
    auto* shown = new CDlgShrExp(path);
    shown->show();
    return shown;
}

void ConnectShareExport(std::function<CRWndDwg*()> mainWnd)
{
    RDwgToolWndHooks& hooks = GetDwgToolWndHooks();
    // The previous hook is moved into the lambda before the new one is assigned, which keeps the
    // chain intact. The main window is fetched at each call, not once at connection.
    hooks.commands = [mainWnd, before = std::move(hooks.commands)](UINT id, int code, RCmdUI* ui) -> BOOL {
        if (id != CRWndDwg::CmdShareExport)
            return before && before(id, code, ui);
        CRWndDwg* wnd = mainWnd();
        // ready implies a non-null wnd, which the dereference below relies on. It is tested again
        // for CN_COMMAND, so a command that arrives without a prior update is still held back.
        const bool ready = NoToolDlgOpen() && ShowsProjectDwg(wnd);
        if (code == CN_UPDATE_COMMAND_UI) {
            if (ui)
                ui->Enable(ready);
        } else if (code == CN_COMMAND && ready) {
            ExportShare(*wnd);
        }
        // The command counts as handled even when it is not ready, so the earlier hook does not
        // see this ID.
        return TRUE;
    };
}
