// The value dialogs' base: the list of rows, the attachment and tool-tip boxes, the label share
// and the keys that end the dialog.
#include "extensions/values/DlgExtItemVal.h"

#include "foundation/SbvPrefs.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/extensions/SbvExtMgr.h"
#include "platform/wintypes.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

// Carries what the extension value dialogs share, while derived classes supply the rows in
// BuildRows and may add to OnOpen, OnOK and OnInstChanged. Run creates the root and its first rows
// and then goes modal; LoadContents puts the bars around the list, connects the buttons and sizes
// the window. The descriptions in m_descs run parallel to the list's rows, so rows have to be
// added and cleared through the helpers here. Values reach the result by one path: commit the open
// cell, ask OnOK, store the label share, accept.
CDlgExtItemVal::CDlgExtItemVal(const QString& key, const QString& shareKey, QWidget* parent)
    : m_strKey(key), m_strShareKey(shareKey), m_pParent(parent)
{
    m_strPlaceKey = key;
    m_pPrefs = GetAppPrefs();
    // 3.5 by 1.5 inches at the screen's resolution.
    const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    // At 96 dots per inch the minimum is 336 by 144 pixels.
    m_nMinWidth = int(3.5 * dpi);
    m_nMinHeight = int(1.5 * dpi);
    if (m_pPrefs)
        m_pPrefs->ReadBool(m_strKey + QStringLiteral("ToolTip"), m_bShowTip);
}

CDlgExtItemVal::~CDlgExtItemVal() = default;

void CDlgExtItemVal::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    m_pList = root->AddNew<CRGuiListInpUom>();
    m_pList->m_strDescHeading = QStringLiteral("Variable");
    m_pList->m_strValueHeading = QStringLiteral("Value");
    int pcnt = 500;
    QString text;
    if (m_pPrefs && m_pPrefs->ReadStr(m_strShareKey, text) && !text.trimmed().isEmpty())
        pcnt = text.toInt();
    // The share is stored in thousandths: "400" gives 0.4. A text that is no number reads as 0 and
    // is raised to 50, so the label column gets 0.05 and does not vanish.
    m_pList->m_dDescShare = std::clamp(pcnt, 50, 950) / 1000.0;
    // The list must exist by now, and so must whatever the derived BuildRows reads, such as the
    // template.
    BuildRows(false);
}

int CDlgExtItemVal::Run()
{
    // A root made before Run is kept together with its rows.
    if (!GetRoot()) {
        CreateRoot();
        MakeRoot();
    }
    return DoModal(0, m_pParent) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgExtItemVal::LoadContents()
{
    CRGuiDlg* dlg = GetDialog();
    auto* layout = static_cast<QVBoxLayout*>(dlg->layout());
    m_pTopBar = new QHBoxLayout;
    m_pTopBar->setContentsMargins(8, 6, 8, 0);
    m_pTopBar->addStretch(1);
    m_pShowAttach = new QCheckBox(QStringLiteral("Show Attachment"), dlg);
    m_pShowAttach->setObjectName(QStringLiteral("1437"));
    m_pShowTip = new QCheckBox(QStringLiteral("Show Tool Tip"), dlg);
    m_pShowTip->setObjectName(QStringLiteral("1438"));
    m_pTopBar->addWidget(m_pShowAttach);
    m_pTopBar->addWidget(m_pShowTip);
    layout->insertLayout(0, m_pTopBar);

    m_pBottomBar = new QHBoxLayout;
    m_pBottomBar->setContentsMargins(8, 4, 8, 8);
    m_pHelp = new QLabel(QStringLiteral("Press F1 for Help"), dlg);
    m_pHelp->setObjectName(QStringLiteral("1462"));
    m_pOk = new QPushButton(QStringLiteral("OK"), dlg);
    m_pOk->setObjectName(QStringLiteral("IDOK"));
    // Enter is handled in OnGuiNotify, so the buttons must not take it as their default.
    m_pOk->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dlg);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAutoDefault(false);
    m_pBottomBar->addWidget(m_pHelp);
    m_pBottomBar->addStretch(1);
    m_pBottomBar->addWidget(m_pOk);
    m_pBottomBar->addWidget(cancel);
    layout->addLayout(m_pBottomBar);
    QObject::connect(m_pOk, &QPushButton::clicked, dlg, [this] {
        // The commit comes first so that OnOK judges the final values. Either one can refuse and
        // leave the dialog open. Cancel skips both and does not store the label share.
        if (!CommitPending() || !OnOK())
            return;
        StoreShare();
        if (CRGuiDlg* d = GetDialog())
            d->done(QDialog::Accepted);
    });
    QObject::connect(cancel, &QPushButton::clicked, dlg, [this] {
        if (CRGuiDlg* d = GetDialog())
            d->done(QDialog::Rejected);
    });

    // The attachment is the template's help; without a template there is none to show.
    const bool hasHelp = m_pStd && !m_pStd->HelpLink.isEmpty();
    m_pShowAttach->setVisible(m_pStd != nullptr);
    m_pShowAttach->setEnabled(hasHelp);
    const auto& shown = GetExtHooks().helpShown;
    // Set before the signal is connected, so that opening the dialog does not call ShowHelp.
    // Without a hook the box starts unchecked.
    m_pShowAttach->setChecked(hasHelp && shown && shown());
    QObject::connect(m_pShowAttach, &QCheckBox::toggled, dlg, [this](bool on) {
        if (m_pStd)
            CSbvExtMgr::Get().ShowHelp(on ? m_pStd : nullptr, true);
    });
    m_pShowTip->setChecked(m_bShowTip != 0);
    QObject::connect(m_pShowTip, &QCheckBox::toggled, dlg, [this](bool on) {
        m_bShowTip = on ? 1 : 0;
        // Stored at once, so the choice stays even when the dialog is cancelled.
        if (m_pPrefs)
            m_pPrefs->WriteStr(m_strKey + QStringLiteral("ToolTip"), on ? QStringLiteral("1") : QStringLiteral("0"));
        SetToolTips(on);
    });
    // Runs when both bars are in place, so that derived classes can insert into or between them,
    // and before the sizing below, so that their additions are measured.
    OnOpen();
    SetToolTips(m_bShowTip != 0);
    CRGuiRoot* root = GetRoot();
    // Room the window has beyond what the bars and notes want is the list's.
    layout->setStretchFactor(root, 1);
    root->Relayout();
    m_pList->Reload(0);
    // Without a stored placement the window opens tall enough for its rows (up to a limit).
    QString place;
    if (!m_pPrefs || !m_pPrefs->ReadStr(m_strKey, place) || place.isEmpty()) {
        // The list asks for at most 16 rows plus one line: 20 rows of height 18 give 17 * 18 + 12
        // = 318.
        const int rows = std::min(GetRowCount(), 16) + 1;
        const int listHeight = rows * std::max(int(m_pList->m_nRowHeight), 18) + 12;
        // The bars and notes around the list, as the layout wants them at the window's width: a
        // wrapped note takes more lines there than in its plain hint.
        QLayout* box = dlg->layout();
        const int width = std::max(460, box->sizeHint().width());
        const int wanted = box->hasHeightForWidth() ? box->heightForWidth(width) : box->sizeHint().height();
        // What the layout needs without the list: 300 wanted with a list hint of 200 leaves 100,
        // and the list's 318 then makes a height of 418.
        const int chrome = wanted - root->sizeHint().height();
        dlg->resize(width, std::max(chrome + listHeight, int(m_nMinHeight)));
        // Whatever the note still takes from the list, the list gets back.
        box->invalidate();
        // Lays out now, so that the list's height read next is the real one. If it got 290 of 318,
        // the window grows by 28.
        box->activate();
        if (const int lost = listHeight - root->height(); lost > 0)
            dlg->resize(dlg->width(), dlg->height() + lost);
        root->Relayout();
    }
    m_pInitFocus = nullptr;
    for (int i = 0; i < GetRowCount(); ++i) {
        CRGui* element = GetRowElement(i);
        // The first row that can be edited gets the focus; with none the pointer stays null.
        if (element && !element->IsReadOnly()) {
            m_pInitFocus = element;
            break;
        }
    }
}

int CDlgExtItemVal::OnGuiNotify(int code, std::intptr_t arg)
{
    switch (code) {
    case RGuiCode::Escape:
        // Ends without committing the cell being edited.
        if (CRGuiDlg* dlg = GetDialog())
            dlg->done(QDialog::Rejected);
        return 0;
    case RGuiCode::Enter: {
        // Inside the list Enter moves on by itself, down to the last row.
        CRGuiRoot* root = GetRoot();
        CRGui* focus = root ? root->GetFocusElem() : nullptr;
        const int rows = GetRowCount();
        // On the last row, or with the focus outside the list, Enter goes on to press OK.
        if (focus && rows > 0 && m_pList->IsAncestorOf(focus) && GetRowElement(rows - 1) != focus)
            return 0;
        // Goes through the button, so that Enter passes the same commit and OnOK checks as a
        // click.
        if (m_pOk)
            m_pOk->click();
        return 0;
    }
    case RGuiCode::ListFocus:
        m_pList->RelayoutKeepingFocus();
        return 0;
    case NotifyInstChanged:
        // Lets the derived class follow a changed value, for example by rebuilding its rows.
        OnInstChanged();
        return 0;
    default: return 0;
    }
}

bool CDlgExtItemVal::CommitPending()
{
    CRGuiRoot* root = GetRoot();
    // With no root there is no open cell, so nothing stands in the way. False means the entry was
    // refused and the caller must not go on.
    return !root || root->CanLeave();
}

void CDlgExtItemVal::StoreShare()
{
    // Rounded, not cut off: a product just below 290 is stored as "290" and not "289".
    if (m_pPrefs && m_pList)
        m_pPrefs->WriteStr(m_strShareKey, QString::asprintf("%d", int(std::lround(m_pList->m_dDescShare * 1000.0))));
}

double CDlgExtItemVal::GetLabelShare() const { return m_pList ? m_pList->m_dDescShare : 0.0; }

void CDlgExtItemVal::RebuildKeepingFocus()
{
    BuildRows(true);
    SetToolTips(m_bShowTip != 0);
    // Before the root is ready the first layout is left to LoadContents.
    if (CRGuiRoot* root = GetRoot(); root && root->IsReady()) {
        root->Relayout();
        m_pList->Reload(0);
        root->update();
    }
}

void CDlgExtItemVal::SetToolTips(bool on)
{
    for (int i = 0; i < GetRowCount(); ++i) {
        auto* row = static_cast<CRGuiLRowInp*>(m_pList->GetChild(i));
        // An empty hint takes the tip away again when tips are switched off.
        row->m_strHint = on && size_t(i) < m_descs.size() ? m_descs[size_t(i)] : QString();
    }
}

int CDlgExtItemVal::ClearRows()
{
    // Must be read before the rows go. Callers treat a negative index as no focus.
    const int focus = m_pList->GetFocusChildIndex();
    for (int i = m_pList->GetCount() - 1; i >= 0; --i)
        m_pList->RemoveChild(i);
    m_descs.clear();
    return focus;
}

void CDlgExtItemVal::AddRow(const QString& name, const QString& desc, std::unique_ptr<CRGui> element, const QString& unit)
{
    auto row = std::make_unique<CRGuiLRowInpUom>(std::move(element));
    row->m_strDesc = name;
    row->m_strUnit = unit;
    AddCustomRow(std::move(row), desc);
}

void CDlgExtItemVal::AddCustomRow(std::unique_ptr<CRGuiLRowInpUom> row, const QString& desc)
{
    if (m_bShowTip)
        row->m_strHint = desc;
    // Kept even while tips are off, so that SetToolTips can switch them on without a rebuild.
    m_descs.push_back(desc);
    m_pList->AddChild(std::move(row));
}

void CDlgExtItemVal::AddReadOnlyRow(const QString& name, double value, const char* format, const QString& desc)
{
    // The format must take exactly one double: "%4.2lf" turns 12.5 into "12.50". Without a
    // description the name serves as the tip.
    AddRow(name, desc.isEmpty() ? name : desc, std::make_unique<CRGuiEditExtInstRO>(QString::asprintf(format, value)), QString());
}

void CDlgExtItemVal::FocusRow(int index)
{
    const int rows = GetRowCount();
    if (rows == 0)
        return;
    // The index comes from before a rebuild and the list may be shorter now: index 4 with three
    // rows left focuses row 2.
    index = std::clamp(index, 0, rows - 1);
    CRGui* element = GetRowElement(index);
    if (CRGuiRoot* root = GetRoot(); root && element)
        root->PostFocus(element);
}

int CDlgExtItemVal::GetRowCount() const { return m_pList ? m_pList->GetCount() : 0; }

QString CDlgExtItemVal::GetRowLabel(int index) const
{
    return index >= 0 && index < GetRowCount() ? static_cast<CRGuiLRowInp*>(m_pList->GetChild(index))->m_strDesc : QString();
}

CRGui* CDlgExtItemVal::GetRowElement(int index) const
{
    // Null for an index out of range, and for any index before the list exists, as the row count
    // is 0 then.
    return index >= 0 && index < GetRowCount() ? static_cast<CRGuiLRowInp*>(m_pList->GetChild(index))->GetValue() : nullptr;
}

QString CDlgExtItemVal::GetRowText(int index) const
{
    CRGui* element = GetRowElement(index);
    // An edit cell gives the text it displays; other elements give their own text.
    if (auto* edit = dynamic_cast<CRGuiEdit*>(element))
        return edit->GetDisplayText();
    return element ? element->GetText(0) : QString();
}

int CDlgExtItemVal::FindRow(const QString& name) const
{
    for (int i = 0; i < GetRowCount(); ++i) {
        // The match is exact, including case, and the first one wins.
        if (GetRowLabel(i) == name)
            return i;
    }
    return -1;
}
