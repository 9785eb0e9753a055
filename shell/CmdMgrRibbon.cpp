// The ribbon variant's slots. The ribbon's Home page holds the project buttons and the current
// drawing and page fields the pickers drop under; the values of its other controls (colours,
// layer, thickness, scale) belong to the rest of the ribbon's layout, and until it has them the
// slots that would show them change nothing.
#include "shell/CmdMgrRibbon.h"

#include "foundation/ScreenFns.h"
#include "platform/ui/RibbonBar.h"
#include "platform/ui/RibbonNode.h"
#include "shell/BarIfc.h"
#include "drawing/model/SorbelDwg.h"
#include "shell/MainFrame.h"
#include "shell/SorbelDoc.h"

#include <QCursor>
#include <QDockWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <functional>

namespace {

enum : UINT { PageHome = 7500, GroupProject = 7514, GroupDwg = 7509, GroupDwgPage = 7508 };

// A text field of the ribbon: the current drawing (read only) or the page, where a typed number
// goes to that page. While it has the focus the page field holds the page number alone,
// selected, so that typing replaces it.
class RRibbonField : public QLineEdit {
public:
    RRibbonField(QWidget* parent, std::function<void(const QString&)> typed)
        : QLineEdit(parent), m_typed(std::move(typed))
    {
        setReadOnly(!m_typed);
        if (m_typed)
            connect(this, &QLineEdit::returnPressed, this, [this] { m_typed(text()); });
    }
    void SetShown(const QString& shown, const QString& number)
    {
        m_shown = shown;
        m_number = number;
        setText(hasFocus() && m_typed && !m_number.isEmpty() ? m_number : m_shown);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        if (!m_typed || m_number.isEmpty())
            return;
        setText(m_number);
        QTimer::singleShot(0, this, [this] { selectAll(); });
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        setText(m_shown);
    }

private:
    std::function<void(const QString&)> m_typed;
    QString m_shown;
    QString m_number;
};

class RRibbonNodeField : public RRibbonNode {
public:
    RRibbonNodeField(UINT id, const QString& tip, int width, std::function<void(const QString&)> typed)
        : RRibbonNode(KindButton, id, id, {}, {}, tip), m_fieldWidth(width), m_typed(std::move(typed))
    {
    }
    QWidget* CreateButton(RRibbonBar& bar, QWidget* parent) override
    {
        auto* field = new RRibbonField(parent, m_typed);
        field->setObjectName(QString::number(GetCmdID()));
        field->setToolTip(GetTipText());
        field->setFixedWidth(m_fieldWidth);
        return field;
    }

private:
    int m_fieldWidth;
    std::function<void(const QString&)> m_typed;
};

RRibbonNode* AddNode(RRibbonNode& parent, RRibbonNode::Kind kind, UINT id, const char* text, const char* tip = "")
{
    return parent.AddChild(std::make_unique<RRibbonNode>(kind, id, id, QString::fromUtf8(text), QString(),
                                                         QString::fromUtf8(tip)));
}

}  // namespace

CSbvCmdMgrRibbon::CSbvCmdMgrRibbon() = default;

CSbvCmdMgrRibbon::~CSbvCmdMgrRibbon() { DestroyBars(); }

int CSbvCmdMgrRibbon::GetAnoTransparency(QToolBar* bar)
{
    if (bar)
        return CSbvCmdMgr::GetAnoTransparency(bar);
    // The ribbon's transparency slider counts from 0 for the first level.
    const RBarSliderButton* slider = m_ribbon ? m_ribbon->FindSlider(kTransparencySliderId) : nullptr;
    return slider ? slider->GetPos() + 1 : 0;
}

int CSbvCmdMgrRibbon::CreateBars(CMainFrame& frame)
{
    m_ribbon = new RRibbonBar(&frame);
    m_ribbon->setObjectName(QStringLiteral("Ribbon59397"));
    m_root = std::make_unique<RRibbonNode>(RRibbonNode::KindRoot);
    int dpiX = 96;
    GetScreenDpi(&dpiX, nullptr);
    m_dwgFieldWidth = qRound(2.0 * dpiX);
    RRibbonNode* home = AddNode(*m_root, RRibbonNode::KindPage, PageHome, "Home");
    RRibbonNode* project = AddNode(*home, RRibbonNode::KindGroup, GroupProject, "Project");
    AddNode(*project, RRibbonNode::KindButton, 33391, "New", "Add New Project");
    AddNode(*project, RRibbonNode::KindButton, 33386, "Open", "Open Project");
    AddNode(*project, RRibbonNode::KindButton, 33385, "Edit", "Edit Project Properties");
    RRibbonNode* dwg = AddNode(*home, RRibbonNode::KindGroup, GroupDwg, "Drawing");
    dwg->AddChild(std::make_unique<RRibbonNodeField>(kDwgFieldId, QStringLiteral("Current Drawing"), m_dwgFieldWidth,
                                                     nullptr));
    AddNode(*dwg, RRibbonNode::KindButton, 33355, "Drawing List", "Current Drawing");
    RRibbonNode* page = AddNode(*home, RRibbonNode::KindGroup, GroupDwgPage, "Drawing and Page");
    page->AddChild(std::make_unique<RRibbonNodeField>(kPageFieldId, QStringLiteral("Page Number"), qRound(1.25 * dpiX),
                                                      [this](const QString& text) { OnPageTyped(text); }));
    AddNode(*page, RRibbonNode::KindButton, 33381, "Page List", "Page Number");
    m_ribbon->SetRoot(m_root.get());
    RefreshDwgField();
    RefreshPageField();
    QObject::connect(m_ribbon, &RRibbonBar::command, &frame, [&frame](UINT id) { frame.OnCommand(id); });
    frame.setMenuWidget(m_ribbon);
    return CreatePanes(frame);
}

int CSbvCmdMgrRibbon::DockDefault(CMainFrame& frame)
{
    DockPanesDefault(frame);
    return 1;
}

void CSbvCmdMgrRibbon::DestroyBars()
{
    delete m_ribbon;
    m_ribbon = nullptr;
    m_root.reset();
}

RECT CSbvCmdMgrRibbon::ControlsRect(UINT first, UINT last, int fallbackWidth) const
{
    if (!m_ribbon)
        return RECT{};
    const QWidget* from = m_ribbon->FindButton(first);
    const QWidget* to = m_ribbon->FindButton(last);
    if (from && to && from->isVisible() && to->isVisible()) {
        const QPoint topLeft = from->mapToGlobal(QPoint(0, 0));
        const int right = to->mapToGlobal(QPoint(to->width(), 0)).x();
        return RECT{topLeft.x(), topLeft.y(), right, topLeft.y() + from->height()};
    }
    const QPoint bottomLeft = m_ribbon->mapToGlobal(QPoint(0, m_ribbon->height()));
    return RECT{bottomLeft.x(), bottomLeft.y(), bottomLeft.x() + fallbackWidth, bottomLeft.y()};
}

RECT CSbvCmdMgrRibbon::GetDwgCtlRect() { return ControlsRect(kDwgFieldId, kDwgFieldId, m_dwgFieldWidth); }

BOOL CSbvCmdMgrRibbon::OnCmdMsg(UINT id, int code, RCmdUI* ui)
{
    if (!AreBarsCreated())
        return FALSE;
    auto* target = dynamic_cast<RCmdTarget*>(m_ribbon);
    return target && target->OnCmdMsg(id, code, ui);
}

void CSbvCmdMgrRibbon::SetAssignMode(int mode, int exceptPane) { m_assignMode = mode; }

RECT CSbvCmdMgrRibbon::GetPageCtlRect() { return ControlsRect(kPageFieldId, kPageFieldId, 100); }

RECT CSbvCmdMgrRibbon::GetProjCtlRect() { return ControlsRect(33391, 33385, 200); }

void CSbvCmdMgrRibbon::SetScaleText(const QString& scale, const QString& scope) {}

void CSbvCmdMgrRibbon::ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                                    const QString& thickness)
{
}

QComboBox* CSbvCmdMgrRibbon::GetLayerCombo(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar);
    return ano ? ano->GetLayerCombo() : nullptr;
}

QComboBox* CSbvCmdMgrRibbon::GetThicknessCombo(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar);
    return ano ? ano->GetThicknessCombo() : nullptr;
}

QSlider* CSbvCmdMgrRibbon::GetTransparencySlider(QToolBar* bar)
{
    auto* ano = dynamic_cast<RAnoBar*>(bar);
    return ano ? ano->GetTransparencySlider() : nullptr;
}

void CSbvCmdMgrRibbon::SetCurDwgText(int icon, const QString& name, const CSbvDwgTag* record)
{
    m_curDwgIcon = icon;
    m_curDwgName = name;
    m_curDwgRec = record;
    RefreshDwgField();
}

void CSbvCmdMgrRibbon::RefreshDwgField()
{
    if (auto* field = dynamic_cast<RRibbonField*>(m_ribbon ? m_ribbon->FindButton(kDwgFieldId) : nullptr))
        field->SetShown(m_curDwgName, {});
}

void CSbvCmdMgrRibbon::RefreshPageField()
{
    auto* field = dynamic_cast<RRibbonField*>(m_ribbon ? m_ribbon->FindButton(kPageFieldId) : nullptr);
    if (!field)
        return;
    const bool shown = m_page >= 0 && m_pageCount > 0;
    field->SetShown(shown ? QString::asprintf("Page %d of %d", m_page + 1, m_pageCount) : QString(),
                    shown ? QString::number(m_page + 1) : QString());
    field->setEnabled(m_page >= 0 && m_pageCount > 1);
}

void CSbvCmdMgrRibbon::OnPageTyped(const QString& text)
{
    if (m_page >= 0 && m_pageCount > 0) {
        bool ok = false;
        const int page = text.trimmed().toInt(&ok) - 1;
        if (ok && page >= 0 && page < m_pageCount && GoToPage(page))
            m_page = page;
    }
    RefreshPageField();
}

void CSbvCmdMgrRibbon::InvalidateBars()
{
    if (m_ribbon)
        m_ribbon->update();
}

void CSbvCmdMgrRibbon::SetPageInfo(int page, int count)
{
    m_page = page;
    m_pageCount = count;
    RefreshPageField();
}

namespace {

enum : UINT { CmdRotatePage0 = 32777, CmdRotateAllPages0 = 33321, CmdRotateProj0 = 33059 };

QAction* AddRotateItems(QMenu& menu, UINT first, int checkedAngle)
{
    QAction* checked = nullptr;
    for (int n = 0; n < 4; ++n) {
        QAction* item = menu.addAction(QString::asprintf("%d Degrees", n * 90));
        item->setData(first + UINT(n));
        if (n * 90 == checkedAngle) {
            item->setCheckable(true);
            item->setChecked(true);
            checked = item;
        }
    }
    return checked;
}

void RunRotateMenu(QMenu& menu, QAction* highlighted)
{
    CMainFrame* frame = GetMainFrame();
    if (!frame || menu.isEmpty())
        return;
    if (highlighted)
        menu.setActiveAction(highlighted);
    // The popup runs to its end here, so the ribbon cannot close it under the user.
    const QAction* chosen = menu.exec(QCursor::pos(), highlighted);
    if (chosen && chosen->data().isValid())
        frame->PostCommand(chosen->data().toUInt());
}

const CSorbelDwg* OpenDwg()
{
    const CSorbelDoc* doc = GetSorbelDoc();
    return doc ? doc->GetDwg() : nullptr;
}

}  // namespace

QAction* CSbvCmdMgrRibbon::FillRotateDwgMenu(QMenu& menu, int rotation)
{
    return AddRotateItems(menu, CmdRotatePage0, rotation);
}

void CSbvCmdMgrRibbon::FillRotateGroupMenu(QMenu& menu, int pageCount, bool projOpen)
{
    if (pageCount > 1)
        AddRotateItems(*menu.addMenu(QStringLiteral("Rotate ALL Pages in Drawing")), CmdRotateAllPages0, -1);
    if (projOpen)
        AddRotateItems(*menu.addMenu(QStringLiteral("Rotate ALL Drawings in Project")), CmdRotateProj0, -1);
}

void CSbvCmdMgrRibbon::ShowRotateDwgMenu()
{
    const CSorbelDwg* dwg = OpenDwg();
    if (!dwg)
        return;
    QMenu menu(GetMainFrame());
    menu.setObjectName(QStringLiteral("RotateDwgMenu"));
    RunRotateMenu(menu, FillRotateDwgMenu(menu, dwg->GetImgRotation()));
}

void CSbvCmdMgrRibbon::ShowRotateGroupMenu()
{
    const CSorbelDwg* dwg = OpenDwg();
    if (!dwg)
        return;
    QMenu menu(GetMainFrame());
    menu.setObjectName(QStringLiteral("RotateGroupMenu"));
    FillRotateGroupMenu(menu, dwg->GetPageCount(), IsProjOpen());
    RunRotateMenu(menu, nullptr);
}
