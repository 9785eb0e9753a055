// The rename window of drawings and pages.
#include "projects/dialogs/DlgDwgPgRename.h"

#include "model/drawing/SorbelDwg.h"
#include "foundation/MsgBox.h"
#include "stores/SbvProjDBMgr.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Renames a drawing or one of its pages and, with the multiple box ticked, goes on to the next
// without closing. LoadCurrent notes the ID, page, version and text of the drawing on show; accept
// lets Store write the new text, then moves on through gotoNext and loads again, or closes. The
// host is reached through optional callbacks, each tested before use. LoadCurrent must run before
// the first accept, which closes as rejected while there is no ID.
CSbvProjDBMgr* OpenDb()
{
    CSbvProjDBMgr* db = CSbvProjDBMgr::Get();
    return db && db->IsOpen() ? db : nullptr;
}

}  // namespace

CDlgDwgPgRename::CDlgDwgPgRename(RHost host, QWidget* parent) : QDialog(parent), m_host(std::move(host))
{
    setWindowTitle(QStringLiteral("Enter Drawing Description"));
    auto* layout = new QVBoxLayout(this);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(IdcText));
    m_edit->setMinimumWidth(360);
    layout->addWidget(m_edit);
    m_multi = new QCheckBox(QStringLiteral("Rename multiple drawings and/or pages"), this);
    m_multi->setObjectName(QString::number(IdcMulti));
    layout->addWidget(m_multi);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_multi, &QCheckBox::toggled, this,
            [this](bool on) { m_ok->setText(on ? QStringLiteral("Next") : QStringLiteral("OK")); });
    layout->addWidget(buttons);
    // The window deletes itself when it closes, so it has to be created with new, and pointers to
    // it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
}

CDlgDwgPgRename::~CDlgDwgPgRename()
{
    // Covers a window destroyed without passing through Close, so the host is not left believing
    // that it is still open.
    if (m_maskSet && m_host.setDlgOpen)
        m_host.setDlgOpen(false);
}

void CDlgDwgPgRename::showEvent(QShowEvent* event)
{
    // A window can be shown more than once; the flag keeps the host from being told again.
    if (!m_maskSet && m_host.setDlgOpen) {
        m_host.setDlgOpen(true);
        m_maskSet = true;
    }
    QDialog::showEvent(event);
}

void CDlgDwgPgRename::LoadCurrent()
{
    const CSorbelDwg* dwg = m_host.openDwg ? m_host.openDwg() : nullptr;
    m_docId = dwg ? dwg->GetID() : QString();
    m_page = dwg ? dwg->GetImgPage() : 0;
    // With more than one page the text belongs to the page on show, otherwise to the drawing
    // itself. Page numbers count from 0, so page 2 is titled "Enter Page 3 Description".
    m_multiPage = dwg && dwg->GetPageCount() > 1;
    m_rowVersion = dwg ? dwg->GetRowVersion() : QByteArray();
    m_prefVersion.clear();
    QString text;
    if (!m_multiPage) {
        setWindowTitle(QStringLiteral("Enter Drawing Description"));
        text = dwg ? dwg->GetVals().Desc : QString();
    } else {
        setWindowTitle(QString::asprintf("Enter Page %d Description", m_page + 1));
        if (CSbvProjDBMgr* db = OpenDb(); db && !db->GetDwgPageDescVersion(m_docId, m_page, text, m_prefVersion))
            text.clear();
    }
    m_edit->setText(text);
    m_edit->selectAll();
    m_edit->setFocus(Qt::OtherFocusReason);
}

bool CDlgDwgPgRename::Store(const QString& text)
{
    CSbvProjDBMgr* db = OpenDb();
    QString error;
    // Both versions were taken when the text was loaded, which ties the write to the state the
    // user saw and not to the present one.
    const bool stored = db && (m_multiPage ? db->SetDwgPageDescIfVersion(m_docId, m_page, text, m_prefVersion, error)
                                           : db->SetDwgDescRot(m_docId, text, -1, &m_rowVersion, error));
    if (!stored) {
        RMessageBox(error.isEmpty() ? CSbvProjDBMgr::ServerNotResponding() : error, MB_OK | MB_ICONERROR, {}, this);
        return false;
    }
    // The drawing on show may have changed since the text was loaded: only that drawing's own
    // copy takes the name.
    if (CSorbelDwg* dwg = m_host.openDwg ? m_host.openDwg() : nullptr; dwg && dwg->GetID() == m_docId) {
        if (m_multiPage) {
            dwg->SetPageName(m_page, text);
        } else {
            dwg->Vals().Desc = text;
            dwg->SetRowVersion(m_rowVersion);
        }
    }
    // Page -1 tells the host that the drawing itself was renamed and not a page.
    if (m_host.renamed)
        m_host.renamed(m_docId, m_multiPage ? m_page : -1, text);
    return true;
}

void CDlgDwgPgRename::accept()
{
    if (m_docId.isEmpty()) {
        Close(QDialog::Rejected);
        return;
    }
    // After a failed write the window stays open with the typed text, so it can be tried again.
    if (!Store(m_edit->text()))
        return;
    // When gotoNext finds nothing further to go to, the window closes as accepted, since the last
    // name is already stored.
    if (m_multi->isChecked() && m_host.gotoNext && m_host.gotoNext()) {
        LoadCurrent();
        return;
    }
    Close(QDialog::Accepted);
}

void CDlgDwgPgRename::reject() { Close(QDialog::Rejected); }

void CDlgDwgPgRename::Close(int result)
{
    if (m_maskSet && m_host.setDlgOpen)
        m_host.setDlgOpen(false);
    // Cleared so that the destructor does not tell the host a second time.
    m_maskSet = false;
    done(result);
}
