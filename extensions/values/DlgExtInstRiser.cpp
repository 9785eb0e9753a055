// The riser lengths window and its cells.
#include "extensions/values/DlgExtInstRiser.h"

#include "drawing/window/DwgWndHooks.h"
#include "foundation/FeetInch.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Units.h"
#include "guikit/GuiCnfgPrefs.h"
#include "guikit/GuiDSrc.h"
#include "guikit/GuiEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"
#include "guikit/GuiRoot.h"
#include "model/extensions/ExtInstKinds.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// The heights of the measurement's points by point index; every stored one goes to the points.
class RRiserSrc : public CRGuiDSrc {
public:
    explicit RRiserSrc(CSbvExtInstRiser& copy) : m_copy(copy)
    {
        // The heights are read once. Without a measurement the vector stays empty and the window
        // has no rows.
        if (const RExtMeas* meas = copy.GetMeas())
            Heights = meas->ExtHeights();
        int dim = 0;
        if (CSbvPrefs* prefs = GetAppPrefs())
            prefs->ReadInt(RPref::XHair_Dim, dim);
        // Feet and inches need both the preference and a measurement whose lengths are in feet;
        // without preferences dim stays 0 and the plain form is used.
        m_feetInch = dim == 2 && copy.GetMeas() && copy.GetMeas()->ExtLengthUom() == UomFeet;
    }
    void GetText(CRGui* element, QString& text) override
    {
        // The field id is the point index that BuildRows gave the cell, not the row's place in the
        // list, since rows can be left out.
        const int i = element->GetFieldId();
        text = i >= 0 && i < int(Heights.size()) ? CSbvExtInstRiser::FormatRiserHeight(Heights[size_t(i)], m_feetInch)
                                                 : QString();
    }
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override
    {
        const int i = element->GetFieldId();
        if (i < 0 || i >= int(Heights.size()))
            return false;
        // A blank entry skips the parser and stores 0. A text that does not parse returns before
        // anything is stored, so the old height stays.
        double value = 0.0;
        if (!text.trimmed().isEmpty() && !ParseFeetInch(text, value, message))
            return false;
        Heights[size_t(i)] = value;
        // The measurement takes the whole vector, so one edited point sends the others along as
        // they were read or last edited.
        if (RExtMeas* meas = m_copy.GetMeas())
            meas->ExtSetHeights(Heights);
        // Hands back the formatted value, so that the cell can show it in the same form as GetText
        // does.
        stored = CSbvExtInstRiser::FormatRiserHeight(value, m_feetInch);
        return true;
    }

    std::vector<double> Heights;

private:
    CSbvExtInstRiser& m_copy;
    bool m_feetInch = false;
};

// With a point given the window starts on that point and the nonzero ones; with -1 it starts with
// all of them. The data source keeps a reference to the copy, which must therefore outlive the
// window.
CDlgExtInstRiser::CDlgExtInstRiser(CSbvExtInstRiser& copy, int point, QWidget* parent, std::function<void()> closed)
    : m_copy(copy), m_nPoint(point), m_bShowAll(point < 0 ? 1 : 0), m_pParent(parent), m_closed(std::move(closed)),
      m_pSrc(std::make_unique<RRiserSrc>(copy))
{
    m_strCaption = QStringLiteral("Edit Riser Lengths");
    m_strPlaceKey = RPref::DlgRiser_WndPlace;
    m_pPrefs = GetAppPrefs();
    m_nMinWidth = 260;
    m_nMinHeight = 200;
    MarkOpen(true);
}

// Called in pairs by the constructor and the destructor. End only hides the window, so the mark
// stays set until the object is destroyed. Without a hook nothing happens.
void CDlgExtInstRiser::MarkOpen(bool open)
{
    // The drawing windows hold back their blocking commands while the window lives.
    if (const auto& mark = GetDwgWndHooks().setDlgOpen)
        mark(open, RDlgMaskBits::DlgRiser);
}

CDlgExtInstRiser::~CDlgExtInstRiser()
{
    MarkOpen(false);
    // Writes under the key that CreateRoot reads; the last argument gives the direction. The root
    // is null when the window was never opened.
    if (CRGuiRoot* root = GetRoot()) {
        CRGuiCnfgPrefs cnfg;
        ExchangeStateTree(cnfg, *root, RPref::DlgRiser_Gui, true);
    }
}

void CDlgExtInstRiser::Open() { ShowModeless(0, m_pParent); }

void CDlgExtInstRiser::CreateRoot()
{
    CRGuiRoot* root = MakeRoot();
    m_pList = root->AddNew<CRGuiListInp>();
    m_pList->m_strDescHeading = QStringLiteral("Point No.");
    m_pList->m_strValueHeading = QStringLiteral("Length");
    // The default share is set before the stored state is read, so that it does not overwrite what
    // is restored.
    m_pList->m_dDescShare = 0.4;
    CRGuiCnfgPrefs cnfg;
    ExchangeStateTree(cnfg, *root, RPref::DlgRiser_Gui, false);
}

void CDlgExtInstRiser::BuildRows()
{
    for (int i = m_pList->GetCount() - 1; i >= 0; --i)
        m_pList->RemoveChild(i);
    CRGui* focus = nullptr;
    for (int i = 0; i < int(m_pSrc->Heights.size()); ++i) {
        // With heights 0, 3, 0, 5 and point index 2 the rows are indexes 1, 2 and 3, labelled "2",
        // "3" and "4". The opening point keeps its row although its height is 0.
        if (!m_bShowAll && i != m_nPoint && m_pSrc->Heights[size_t(i)] == 0.0)
            continue;
        auto edit = std::make_unique<CRGuiEditDSrc>(i);
        // Not owned by the cell: the window holds the source for as long as the rows use it.
        edit->m_pDSrc = m_pSrc.get();
        edit->m_bTabStop = 1;
        edit->m_nJustify = JUSTIFY_RIGHT;
        auto row = std::make_unique<CRGuiLRowInp>(std::move(edit));
        row->m_strDesc = QString::asprintf("%d", i + 1);
        auto* added = static_cast<CRGuiLRowInp*>(m_pList->AddChild(std::move(row)));
        // The first row takes the focus until the opening point's row comes and replaces it.
        if (i == m_nPoint || !focus)
            focus = added->GetValue();
    }
    m_pInitFocus = focus;
    // During opening m_pInitFocus is enough. On a window already shown the new rows must be laid
    // out and drawn, and the focus posted, here.
    if (CRGuiRoot* root = GetRoot(); root && root->IsReady()) {
        root->Relayout();
        m_pList->Reload(0);
        root->update();
        if (focus)
            root->PostFocus(focus);
    }
}

void CDlgExtInstRiser::LoadContents()
{
    CRGuiDlg* dlg = GetDialog();
    auto* layout = static_cast<QVBoxLayout*>(dlg->layout());
    auto* top = new QHBoxLayout;
    top->setContentsMargins(8, 6, 8, 0);
    top->addStretch(1);
    m_pShowAll = new QCheckBox(QStringLiteral("Show all points"), dlg);
    m_pShowAll->setObjectName(QStringLiteral("1436"));
    m_pShowAll->setChecked(m_bShowAll != 0);
    // Without an opening point all rows are shown from the start and the box has nothing to
    // switch.
    m_pShowAll->setEnabled(m_nPoint >= 0);
    top->addWidget(m_pShowAll);
    layout->insertLayout(0, top);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 8);
    auto* help = new QLabel(QStringLiteral("Press F1 for Help"), dlg);
    help->setObjectName(QStringLiteral("1462"));
    auto* ok = new QPushButton(QStringLiteral("OK"), dlg);
    ok->setObjectName(QStringLiteral("IDOK"));
    // Keeps Enter in a cell from pressing a button by default.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dlg);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    cancel->setAutoDefault(false);
    bar->addWidget(help);
    bar->addStretch(1);
    bar->addWidget(ok);
    bar->addWidget(cancel);
    layout->addLayout(bar);
    QObject::connect(m_pShowAll, &QCheckBox::toggled, dlg, [this](bool on) { SetShowAll(on); });
    QObject::connect(ok, &QPushButton::clicked, dlg, [this] { OnOK(); });
    QObject::connect(cancel, &QPushButton::clicked, dlg, [this] { End(false); });
    BuildRows();
    GetRoot()->Relayout();
    m_pList->Reload(0);
}

void CDlgExtInstRiser::SetShowAll(bool on)
{
    CRGuiRoot* root = GetRoot();
    if (root && !root->CanLeave()) {
        // The box has already changed when this runs. It is set back to the real state with its
        // signals blocked, or the change would call SetShowAll again.
        const QSignalBlocker block(m_pShowAll);
        m_pShowAll->setChecked(m_bShowAll != 0);
        return;
    }
    m_bShowAll = on ? 1 : 0;
    BuildRows();
}

void CDlgExtInstRiser::OnOK()
{
    CRGuiRoot* root = GetRoot();
    // An entry that cannot be committed keeps the window open.
    if (root && !root->CanLeave())
        return;
    m_bOk = 1;
    End(true);
}

void CDlgExtInstRiser::End(bool ok)
{
    // Set before the callback, so that WasOk already gives the right answer when the owner asks.
    m_bOk = ok ? 1 : 0;
    if (CRGuiDlg* dlg = GetDialog())
        dlg->hide();
    if (!m_bEnded && m_closed) {
        // Set before the call, so that ending again from within the callback does not report
        // twice.
        m_bEnded = 1;
        // The owner may end the window from here, so no member may be used after this call.
        m_closed();
    }
}

int CDlgExtInstRiser::OnClose()
{
    // Closing the window counts as Cancel.
    End(false);
    return CloseHide;
}

int CDlgExtInstRiser::OnGuiNotify(int code, std::intptr_t)
{
    if (code == RGuiCode::Escape)
        End(false);
    return 0;
}

QStringList CDlgExtInstRiser::RowLabels() const
{
    QStringList labels;
    for (int i = 0; m_pList && i < m_pList->GetCount(); ++i)
        labels << static_cast<CRGuiLRowInp*>(m_pList->GetChild(i))->m_strDesc;
    return labels;
}

QStringList CDlgExtInstRiser::RowTexts() const
{
    QStringList texts;
    // The casts rely on BuildRows, which adds input rows with an edit cell as their value.
    for (int i = 0; m_pList && i < m_pList->GetCount(); ++i)
        texts << static_cast<CRGuiEdit*>(static_cast<CRGuiLRowInp*>(m_pList->GetChild(i))->GetValue())->GetDisplayText();
    return texts;
}
