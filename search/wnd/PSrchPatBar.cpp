// The pattern editors' tool bar.
#include "search/wnd/PSrchPatBar.h"

#include "search/wnd/WndPSrchPat.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QShortcut>

namespace {

// A command's button text, and its tip: the long text, then after a new line the short one.
struct RPatCmd {
    int command;
    const char* label;
    const char* tip;
};

constexpr RPatCmd kInks[] = {
    {CPSrchPatBar::CmdBlack, "Black", "Fill and Draw in black\nFill/Draw Black"},
    {CPSrchPatBar::CmdWhite, "White", "Fill and Draw in white\nFill/Draw White"},
};
constexpr RPatCmd kTools[] = {
    {CPSrchPatBar::CmdPen1, "Pen 1", "Draw with 1 pixel wide pen\nDraw with 1 Pixel Pen"},
    {CPSrchPatBar::CmdPen3, "Pen 3", "Draw with 3 pixel wide pen\nDraw with 3 Pixel Pen"},
    {CPSrchPatBar::CmdPen5, "Pen 5", "Draw with 5 pixel wide pen\nDraw with 5 Pixel Pen"},
    {CPSrchPatBar::CmdFill, "Fill", "Fill area\nFill Area"},
    {CPSrchPatBar::CmdPick, "Hot Spot", "Pick the pixel of the symbol's hot spot\nPick Hot Spot"},
};
// The numbers are those from CmdSmooth1 to CmdSmooth4 and must stay consecutive and in this order,
// because Run subtracts the first one to get the level.
constexpr RPatCmd kSmooth[] = {
    {33216, "S1", "Smooth pattern, level 1\nSmooth Level 1"},
    {33217, "S2", "Smooth pattern, level 2\nSmooth Level 2"},
    {33218, "S3", "Smooth pattern, level 3\nSmooth Level 3"},
    {33219, "S4", "Smooth pattern, level 4\nSmooth Level 4"},
};

// The tool mode a tool command chooses.
int ToolOf(int command)
{
    switch (command) {
    case CPSrchPatBar::CmdPen1: return CWndPSrchPat::ToolPen1;
    case CPSrchPatBar::CmdPen3: return CWndPSrchPat::ToolPen3;
    case CPSrchPatBar::CmdPen5: return CWndPSrchPat::ToolPen5;
    case CPSrchPatBar::CmdFill: return CWndPSrchPat::ToolFill;
    case CPSrchPatBar::CmdPick: return CWndPSrchPat::ToolPick;
    // ToolNone also serves as the answer "not a tool command", which Run relies on to pass over
    // such commands.
    default: return CWndPSrchPat::ToolNone;
    }
}

}  // namespace

// Builds the buttons in their order on the bar, then the zoom list, the keys and the event filter;
// the states are read from the window last, when all buttons exist. The window is held by
// reference and must outlive the bar.
CPSrchPatBar::CPSrchPatBar(CWndPSrchPat& wnd, bool large, QWidget* parent) : QToolBar(parent), m_wnd(wnd)
{
    setObjectName(QString::number(IdBar));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setMovable(false);
    for (const RPatCmd& cmd : kInks)
        AddCmd(cmd.command, cmd.label, cmd.tip)->setCheckable(true);
    addSeparator();
    for (const RPatCmd& cmd : kTools)
        AddCmd(cmd.command, cmd.label, cmd.tip)->setCheckable(true);
    addSeparator();
    for (const RPatCmd& cmd : kSmooth)
        AddCmd(cmd.command, cmd.label, cmd.tip);
    addSeparator();
    AddCmd(CmdUndo, "Undo", "Undo last step\nUndo Last Step");
    addSeparator();
    m_compare = AddCmd(CmdCompare, "Compare", "Compare to orginal pattern\nCompare to Original Pattern");
    m_compare->setCheckable(true);
    m_compareSep = addSeparator();
    ShowCompare(false);

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QString::number(CmdZoom));
    m_zoom->setToolTip(QStringLiteral("Set Zoom Percentage"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(large ? 11 : 9);
    m_zoom->setFont(font);
    FillPSrchZoomCombo(*m_zoom, m_wnd.GetZoom());
    addWidget(m_zoom);
    // activated comes only from a choice by the user, not from setting the index in code. The
    // item's data is the zoom factor, not the percentage shown. The focus then goes back to the
    // pattern window, so that its keys work again.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        m_wnd.SetMode(m_zoom->itemData(index).toInt());
        m_wnd.setFocus();
    });

    // The editor's accelerators.
    QWidget* keys = parent ? parent : this;
    // A shortcut works in the whole window that holds its parent widget, so the keys act wherever
    // the focus is there. The bar is the context of the connection, which therefore ends with the
    // bar even if the shortcut lives on.
    const auto key = [this, keys](const QKeySequence& sequence, auto action) {
        auto* shortcut = new QShortcut(sequence, keys);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    key(QKeySequence(Qt::Key_PageUp), [this] { m_wnd.ScrollPage(-1); });
    key(QKeySequence(Qt::Key_PageDown), [this] { m_wnd.ScrollPage(1); });
    // Undo goes through Run and so obeys read-only; the page keys above call the window directly
    // and keep working.
    key(QKeySequence::Undo, [this] { Run(CmdUndo); });
    m_wnd.viewport()->installEventFilter(this);
    UpdateStates();
}

// The text is cut at the line break: "Fill area\nFill Area" gives split 9, the first part for the
// status bar and the second for the tool tip. Without a break split is -1, and both get the whole
// text.
QAction* CPSrchPatBar::AddCmd(int command, const char* label, const char* tip)
{
    const QString text = QString::fromUtf8(tip);
    const qsizetype split = text.indexOf('\n');
    QAction* action = addAction(QString::fromUtf8(label));
    // The object name holds the command number; GetAction and UpdateStates find the command of a
    // button through it.
    action->setObjectName(QString::number(command));
    action->setToolTip(text.mid(split + 1));
    action->setStatusTip(text.left(split));
    // triggered, not toggled: UpdateStates sets the checks in code, which sends toggled only and
    // so cannot run a command.
    connect(action, &QAction::triggered, this, [this, command] { Run(command); });
    return action;
}

// Null for a number that no button has. CmdZoom is such a number: it names the combo box, not the
// action that carries it.
QAction* CPSrchPatBar::GetAction(int command) const
{
    for (QAction* action : actions()) {
        if (action->objectName() == QString::number(command))
            return action;
    }
    return nullptr;
}

void CPSrchPatBar::Run(int command)
{
    if (m_readOnly)
        return;
    if (command == CmdBlack || command == CmdWhite)
        m_wnd.SetPaintValue(command == CmdBlack);
    else if (command >= kSmooth[0].command && command <= CmdSmooth4)
        m_wnd.Smooth(command - kSmooth[0].command);
    else if (command == CmdUndo)
        m_wnd.Undo();
    else if (command == CmdCompare)
        m_wnd.SetCompare(!m_wnd.GetCompare());
    else if (const int tool = ToolOf(command); tool != CWndPSrchPat::ToolNone)
        m_wnd.SetTool(tool);
    // Clicking a checked button clears its check although its tool or ink stays chosen; reading
    // the states again puts the check back.
    UpdateStates();
}

void CPSrchPatBar::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The tool is put down so that the mouse no longer draws. Ending read-only does not bring it
    // back.
    if (readOnly)
        m_wnd.SetTool(CWndPSrchPat::ToolNone);
    UpdateStates();
}

void CPSrchPatBar::ShowCompare(bool show)
{
    m_compare->setVisible(show);
    // The separator goes with the button, or two separators would stand side by side.
    m_compareSep->setVisible(show);
}

void CPSrchPatBar::UpdateStates()
{
    for (QAction* action : actions()) {
        const int command = action->objectName().toInt();
        // Separators and the zoom list's action have no number as their name and give 0. Skipping
        // them keeps the zoom list enabled in a read-only bar.
        if (command == 0)
            continue;
        action->setEnabled(!m_readOnly && (command != CmdUndo || m_wnd.CanUndo()));
        if (command == CmdBlack || command == CmdWhite)
            action->setChecked(m_wnd.GetPaintValue() == (command == CmdBlack));
        else if (command == CmdCompare)
            action->setChecked(m_wnd.GetCompare());
        else if (action->isCheckable())
            action->setChecked(m_wnd.GetTool() == ToolOf(command));
    }
}

// The filter sees the release before the pattern window does, so the update is queued and runs
// after the window has finished the stroke.
bool CPSrchPatBar::eventFilter(QObject* watched, QEvent* event)
{
    // A stroke, a fill or a pick ends with the release: the undo button and the tool follow.
    if (watched == m_wnd.viewport() && event->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(this, [this] { UpdateStates(); }, Qt::QueuedConnection);
    // The event always goes on to the window; holding it back would leave the stroke without its
    // end.
    return false;
}
