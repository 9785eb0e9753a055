// Context menus: the entry tree, grouping of long submenus, and the popup the root shows.
#include "guikit/GuiMenuItem.h"

#include "guikit/GuiRoot.h"

#include <QAction>
#include <QMenu>

// Entries hang together through two owning links, m_pFirstChild for a submenu and m_pNext for the
// next sibling, so whoever holds the head of a list owns all of it. Entries are appended at the
// tail, and GroupChildren can rebuild a submenu's list into ranges. The root then turns the
// finished tree into a QMenu by recursion, runs it modally and answers the id kept in the chosen
// action.
CRGuiMenuItem::CRGuiMenuItem(int id, const QString& text, int flags) : m_nId(id), m_nFlags(flags), m_strText(text) {}

CRGuiMenuItem::~CRGuiMenuItem()
{
    // Long lists are unlinked one by one so deleting them never recurses once per entry.
    std::unique_ptr<CRGuiMenuItem> next = std::move(m_pNext);
    // The assignment takes the successor out before it deletes the old entry, which therefore dies
    // with an empty m_pNext. Submenus still recurse, once per nesting level.
    while (next)
        next = std::move(next->m_pNext);
}

CRGuiMenuItem* CRGuiMenuItem::AddItem(int id, const QString& text, int flags)
{
    auto entry = std::make_unique<CRGuiMenuItem>(id, text, flags);
    CRGuiMenuItem* raw = entry.get();
    Append(std::move(entry));
    return raw;
}

void CRGuiMenuItem::Append(std::unique_ptr<CRGuiMenuItem> entry)
{
    CRGuiMenuItem* last = this;
    while (last->m_pNext)
        last = last->m_pNext.get();
    last->m_pNext = std::move(entry);
}

CRGuiMenuItem* CRGuiMenuItem::AddToList(std::unique_ptr<CRGuiMenuItem>& head, int id, const QString& text, int flags)
{
    if (!head) {
        head = std::make_unique<CRGuiMenuItem>(id, text, flags);
        return head.get();
    }
    return head->AddItem(id, text, flags);
}

void CRGuiMenuItem::AddSeparator()
{
    AddItem(0, QString(), FlagSeparator);
}

void CRGuiMenuItem::GroupChildren(int maximum)
{
    if (maximum < 1)
        return;
    int n = 0;
    for (const CRGuiMenuItem* e = m_pFirstChild.get(); e; e = e->m_pNext.get())
        ++n;
    if (n <= maximum)
        return;
    // The inner quotient plus one is the number of groups, and the whole is the group size rounded
    // up, so the groups come out nearly even. With n = 25 and maximum = 10: 24 / 10 + 1 = 3
    // groups, 24 / 3 + 1 = 9, giving 9, 9 and 7 entries.
    const int group = (n - 1) / ((n - 1) / maximum + 1) + 1;
    std::unique_ptr<CRGuiMenuItem> rest = std::move(m_pFirstChild);
    std::unique_ptr<CRGuiMenuItem> groups;
    while (rest) {
        std::unique_ptr<CRGuiMenuItem> run = std::move(rest);
        CRGuiMenuItem* last = run.get();
        for (int i = 1; i < group && last->m_pNext; ++i)
            last = last->m_pNext.get();
        // Cutting the list behind last leaves run with this group alone; last stays valid because
        // run still owns it.
        rest = std::move(last->m_pNext);
        CRGuiMenuItem* entry = AddToList(groups, 0, run->m_strText + QStringLiteral(" - ") + last->m_strText, 0);
        entry->m_pFirstChild = std::move(run);
    }
    m_pFirstChild = std::move(groups);
}

QString CRGuiMenuItem::GetLabel() const
{
    const qsizetype tab = m_strText.indexOf(QLatin1Char('\t'));
    return tab < 0 ? m_strText : m_strText.left(tab);
}

QString CRGuiMenuItem::GetAccelText() const
{
    const qsizetype tab = m_strText.indexOf(QLatin1Char('\t'));
    return tab < 0 ? QString() : m_strText.mid(tab + 1);
}

// --- the root's popup -----------------------------------------------------------------------

int CRGuiRoot::TrackPopupMenu(const CRGuiMenuItem* first, int x, int y)
{
    QMenu popup(this);
    m_bMenuShown = 1;
    AddMenuItems(&popup, first);
    const QAction* chosen = popup.exec(mapToGlobal(QPoint(x, y)));
    m_bMenuShown = 0;
    // A dismissed menu answers 0, so an entry with id 0 cannot be told from no choice.
    return chosen ? chosen->data().toInt() : 0;
}

void CRGuiRoot::AddMenuItems(QMenu* popup, const CRGuiMenuItem* first)
{
    for (const CRGuiMenuItem* e = first; e; e = e->m_pNext.get()) {
        // The separator flag is tested first and wins over children and text.
        if (e->m_nFlags & CRGuiMenuItem::FlagSeparator) {
            popup->addSeparator();
        } else if (e->m_pFirstChild) {
            QMenu* sub = popup->addMenu(e->m_strText);
            AddMenuItems(sub, e->m_pFirstChild.get());
        } else {
            QString text = e->GetLabel();
            const QString accel = e->GetAccelText();
            // Qt shows the text after a tab right-aligned, as the accelerator column.
            if (!accel.isEmpty())
                text += QLatin1Char('\t') + accel;
            QAction* action = popup->addAction(text);
            action->setData(e->m_nId);
            if (e->m_nFlags & CRGuiMenuItem::FlagChecked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
            if (e->m_nFlags & CRGuiMenuItem::FlagDisabled)
                action->setEnabled(false);
        }
    }
}
