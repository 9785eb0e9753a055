// The point-symbol editor.
#include "standards/dialogs/DlgPtSymEdit.h"

#include "foundation/MsgBox.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "model/records/PtSymbol.h"
#include "model/search/PSrchBitmap.h"
#include "search/wnd/PSrchPatBar.h"
#include "search/wnd/WndPSrchPat.h"
#include "standards/SbvStdSec.h"
#include "foundation/widgets/WndPlaceKeeper.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

// Edits a symbol's bits, hot spot and description in widgets and writes them to a symbol only when
// the caller asks. The caller starts with LoadSymbol or LoadCaptured, which choose the mode and
// fill the widgets, and SetupMode then fits the buttons, tool bar and description field to that
// mode. Once accept has let the dialog close, StoreSymbol takes the result out. Saving also
// depends on the standards lock; where no lock object exists, editing is allowed.
bool MayEditPtSymbols()
{
    const CSbvStdSec* lock = CSbvStdSec::Current();
    return !lock || !lock->IsProtected(CSbvStdSec::PtSymbols);
}

CDlgPtSymEdit::CDlgPtSymEdit(QWidget* parent)
    : QDialog(parent), m_pattern(new CWndPSrchPat(false, this)), m_desc(new QLineEdit(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Point Symbol Edit Window"));
    int zoom = 1;
    CSbvPrefs* prefs = GetAppPrefs();
    if (prefs)
        prefs->ReadInt(RPref::PtSymDlgEditZoom, zoom);
    m_pattern->SetMode(CWndPSrch::ValidZoom(zoom));
    m_pattern->setObjectName(QString::number(IdcPattern));
    m_bar = new CPSrchPatBar(*m_pattern, prefs && prefs->IsToolbar24(), this);
    m_desc->setObjectName(QString::number(IdcDesc));

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_bar, 0, 0, 1, 2);
    grid->addWidget(m_pattern, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Description :"), this), 2, 0);
    grid->addWidget(m_desc, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Press F1 for Help"), this), 3, 0, Qt::AlignLeft | Qt::AlignBottom);
    grid->addWidget(m_buttons, 3, 1, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    resize(760, 540);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDlgPtSymEdit::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CDlgPtSymEdit::reject);
    new CRWndPlaceKeeper(this, RPref::PtSymDlgEditPos);
}

CDlgPtSymEdit::~CDlgPtSymEdit()
{
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->WriteInt(RPref::PtSymDlgEditZoom, m_pattern->GetZoom());
}

void CDlgPtSymEdit::LoadSymbol(const CSbvPtSymbol& symbol, bool clone)
{
    // The clone flag is tested first: a standard symbol opened as a clone can be edited (mode 0),
    // while without the flag it is view only (mode 3).
    m_mode = clone ? ModeClone : symbol.IsStandard() ? ModeView : ModeEdit;
    m_startDesc = symbol.Desc;
    m_desc->setText(symbol.Desc);
    const std::unique_ptr<CPSrchBitmap> mask = symbol.GetMask();
    m_pattern->SetPattern(*mask);
    m_pattern->SetPlacement(symbol.Left, symbol.Top);
    SetupMode();
}

void CDlgPtSymEdit::LoadCaptured(const CPSrchBitmap& mask, int left, int top)
{
    m_mode = ModeAdd;
    m_startDesc.clear();
    m_desc->clear();
    m_pattern->SetPattern(mask);
    m_pattern->SetPlacement(left, top);
    SetupMode();
}

void CDlgPtSymEdit::SetupMode()
{
    QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = m_buttons->button(QDialogButtonBox::Cancel);
    // Indexed by Mode, so the order must follow the enum: clone, edit, add, view. The last text is
    // not seen, because the button is hidden in view mode.
    static const char* const kOkText[] = {"OK", "Save", "Add", "OK"};
    ok->setText(QString::fromLatin1(kOkText[m_mode]));
    ok->setVisible(m_mode != ModeView);
    ok->setEnabled(MayEditPtSymbols());
    cancel->setText(m_mode == ModeView ? QStringLiteral("Close") : QStringLiteral("Cancel"));
    m_desc->setReadOnly(m_mode == ModeView);
    m_bar->SetReadOnly(m_mode == ModeView);
}

// Sets no ID, so a caller changing an existing symbol passes in a copy of it and a caller adding
// one passes a fresh symbol.
void CDlgPtSymEdit::StoreSymbol(CSbvPtSymbol& symbol) const
{
    symbol.Desc = m_desc->text();
    symbol.SetBitsFromMask(m_pattern->GetPattern());
    const QPoint spot = m_pattern->GetPlacement();
    symbol.Left = spot.x();
    symbol.Top = spot.y();
}

void CDlgPtSymEdit::accept()
{
    // Hiding or disabling the OK button does not stop other calls of accept, so both conditions
    // are tested here as well.
    if (m_mode == ModeView || !MayEditPtSymbols())
        return;
    // The comparison is exact: a different case or one added blank already counts as a change.
    if (m_mode == ModeClone && m_desc->text() == m_startDesc) {
        RMessageBox(QStringLiteral("You must change the description"), MB_OK, {}, this);
        m_desc->setFocus();
        return;
    }
    QDialog::accept();
}

void CDlgPtSymEdit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_pattern->Refresh();
    // The description is read-only in view mode, so the focus goes to the Close button instead.
    if (m_mode == ModeView)
        m_buttons->button(QDialogButtonBox::Cancel)->setFocus();
    else
        m_desc->setFocus();
}
