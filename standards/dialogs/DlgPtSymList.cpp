// The point-symbol list window.
#include "standards/dialogs/DlgPtSymList.h"

#include "data/DataLayer.h"
#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "model/records/PtSymLib.h"
#include "model/records/PtSymbol.h"
#include "model/records/StdsFmt.h"
#include "model/search/PSrchBitmap.h"
#include "standards/SbvStdsDBMgr.h"
#include "standards/dialogs/DlgPtSymEdit.h"
#include "standards/dialogs/ListButtons.h"
#include "foundation/widgets/WndPlaceKeeper.h"
#include "standards/dialogs/XListBoxPtSym.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// Shows the symbols of CSbvPtSymLib and passes the user's changes on to it. Clone, Edit and a
// fresh capture go through the CDlgPtSymEdit editor; its result is stored in the library first,
// and the list then shows the pointer to the library's symbol. Drag New closes this window and
// starts a capture. When the window is first shown while the library holds a captured mask, the
// editor opens on that mask.
CDlgPtSymList::CDlgPtSymList(QWidget* parent) : QDialog(parent), m_list(new CRXListBoxPtSym(this))
{
    setWindowTitle(QStringLiteral("Point Symbol List Window"));
    m_list->setObjectName(QString::number(IdcList));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_list, 0, 0);
    auto* right = new QVBoxLayout;
    AddListButtons(this, right,
                   {{IdcDragNew, "Drag New", [this] { OnDragNew(); }},
                    {IdcClone, "Clone", [this] { OnClone(); }},
                    {IdcEdit, "Edit", [this] { OnEdit(); }},
                    {IdcDelete, "Delete", [this] { OnDelete(); }}});
    right->addStretch(1);
    grid->addLayout(right, 0, 1);
    AddHelpAndClose(this, grid, 1, QStringLiteral("Press F1 for Help"));
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(0, 1);
    resize(420, 420);
    new CRWndPlaceKeeper(this, RPref::PtSymDlgListPos);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgPtSymList::UpdateButtons);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) { OnEdit(); });
    m_list->installEventFilter(this);
}

CDlgPtSymList::~CDlgPtSymList() = default;

// UpdateButtons uses the result without a test, so each of its four ids must belong to a button
// made in the constructor.
QPushButton* CDlgPtSymList::GetButton(int id) const { return findChild<QPushButton*>(QString::number(id)); }

void CDlgPtSymList::showEvent(QShowEvent* event)
{
    // The list is filled on the first show only; showing the window again keeps the rows and the
    // selection.
    if (!m_loaded) {
        m_loaded = true;
        m_list->FillFromLibrary();
        if (m_list->count() > 0)
            m_list->setCurrentRow(0);
        // With an empty list no selection change arrives to set the buttons, so they are set here
        // directly.
        UpdateButtons();
        // The editor is modal and would block inside the show event, so it is opened from the
        // event loop after this handler has returned.
        if (CSbvPtSymLib::Get().GetCapturedMask())
            QTimer::singleShot(0, this, [this] { OnNewCaptured(); });
    }
    QDialog::showEvent(event);
    m_list->setFocus();
}

bool CDlgPtSymList::eventFilter(QObject* watched, QEvent* event)
{
    // The Delete key deletes as the button does, and says why a standard symbol stays.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        if (MayEditPtSymbols())
            OnDelete();
        // The key is consumed even when editing is locked, so the list itself does not get to
        // handle it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgPtSymList::UpdateButtons()
{
    const bool may = MayEditPtSymbols();
    const CSbvPtSymbol* selected = m_list->GetSelSymbol();
    const CSbvPtSymCaptureHost* host = CSbvPtSymLib::GetCaptureHost();
    GetButton(IdcDragNew)->setEnabled(may && host && host->CanCapture());
    GetButton(IdcClone)->setEnabled(selected && may);
    GetButton(IdcDelete)->setEnabled(selected && !selected->IsStandard() && may);
    // Edit needs neither permission nor an own symbol: a standard symbol opens view only, and
    // under the lock the editor's save button is disabled.
    GetButton(IdcEdit)->setEnabled(selected != nullptr);
}

// The timer is tied to qApp, not to this dialog, so the capture still starts if the dialog is
// destroyed right after closing.
void CDlgPtSymList::OnDragNew()
{
    // The capture starts on the drawing window once this window has gone.
    QTimer::singleShot(0, qApp, [] { CSbvPtSymLib::Get().OnCaptureMsg(CSbvPtSymLib::CaptureStart); });
    reject();
}

void CDlgPtSymList::AddFromEditor(const CDlgPtSymEdit& dlg)
{
    CSbvPtSymbol symbol;
    dlg.StoreSymbol(symbol);
    // Add returns null when nothing was added; the list then stays as it was.
    if (const CSbvPtSymbol* added = CSbvPtSymLib::Get().Add(symbol))
        m_list->InsertSymbol(added, true);
    UpdateButtons();
}

void CDlgPtSymList::OnNewCaptured()
{
    CSbvPtSymLib& lib = CSbvPtSymLib::Get();
    if (!lib.GetCapturedMask())
        return;
    // Copied by value, because the next line makes the library give up its mask. Clearing it
    // before the editor opens means a cancelled capture is not offered again.
    const CPSrchBitmap mask = *lib.GetCapturedMask();
    lib.SetCapturedMask(nullptr);
    CDlgPtSymEdit dlg(this);
    dlg.LoadCaptured(mask, 16, 16);
    if (dlg.exec() == QDialog::Accepted)
        AddFromEditor(dlg);
}

void CDlgPtSymList::OnClone()
{
    const CSbvPtSymbol* selected = m_list->GetSelSymbol();
    if (!selected)
        return;
    CDlgPtSymEdit dlg(this);
    dlg.LoadSymbol(*selected, true);
    if (dlg.exec() == QDialog::Accepted)
        AddFromEditor(dlg);
}

void CDlgPtSymList::OnEdit()
{
    const CSbvPtSymbol* selected = m_list->GetSelSymbol();
    if (!selected)
        return;
    // The row as it is now: the change is written against it.
    std::unique_ptr<CRDataRec> row;
    // Fetched before the editor opens, so that Update compares with the state the user started
    // from. A standard symbol needs no row, as it cannot be changed.
    if (!selected->IsStandard())
        row = CSbvStdsDBMgr::Get().FindPtSymbol(selected->ID, FALSE);
    CDlgPtSymEdit dlg(this);
    dlg.LoadSymbol(*selected, false);
    // An accepted dialog alone is not enough: only edit mode may write to the library.
    if (dlg.exec() != QDialog::Accepted || dlg.GetMode() != CDlgPtSymEdit::ModeEdit)
        return;
    CSbvPtSymbol changed(*selected);
    // The row is taken out before the update and put back after it, so that it is built anew from
    // the changed symbol. The same pointer is used again, so it must stay valid across Update.
    m_list->RemoveSymbol(selected);
    dlg.StoreSymbol(changed);
    // A refused change leaves the library's symbol as it was: it goes back into the list.
    CSbvPtSymLib::Get().Update(changed, row.get());
    m_list->InsertSymbol(selected, true);
    UpdateButtons();
}

void CDlgPtSymList::OnDelete()
{
    const CSbvPtSymbol* selected = m_list->GetSelSymbol();
    if (!selected)
        return;
    if (selected->IsStandard()) {
        RMessageBox(StdsFmt("Point symbol \"%s\" is a standard symbol\nStandard point symbols can not be deleted",
                            selected->Desc),
                    MB_OK, {}, this);
        return;
    }
    // The %s of asprintf expects UTF-8, and the byte array must live until the text has been
    // built.
    const QByteArray desc = selected->Desc.toUtf8();
    const QString question = QString::asprintf(
        "WARNING: If point symbol \"%s\" is used\nby standard traces or measurements, it will be replaced\n"
        "by a solid filled circle in those traces and measurements.\n\n"
        "Are you SURE you want to delete symbol \"%s\"?",
        desc.constData(), desc.constData());
    if (RMessageBox(question, MB_YESNO | MB_ICONQUESTION, {}, this) != IDYES)
        return;
    const int row = m_list->RemoveSymbol(selected);
    // The symbol leaves the list before the library deletes it, and the pointer is used again only
    // if the deletion was refused.
    if (!CSbvPtSymLib::Get().Delete(selected->ID))
        m_list->InsertSymbol(selected, true);
    else if (m_list->count() > 0)
        m_list->setCurrentRow(std::min(std::max(row, 0), m_list->count() - 1));
    UpdateButtons();
}
