// Context menus of elements: a small tree of entries built for one notification and shown by
// the root as a popup menu.
#pragma once

#include <QString>

#include <memory>

class CRGuiMenuItem {
public:
    enum : int { FlagChecked = 1, FlagDisabled = 2, FlagSeparator = 4 };

    CRGuiMenuItem(int id, const QString& text, int flags);
    ~CRGuiMenuItem();
    CRGuiMenuItem(const CRGuiMenuItem&) = delete;
    CRGuiMenuItem& operator=(const CRGuiMenuItem&) = delete;

    // Appends a new entry at the end of the list this entry belongs to.
    CRGuiMenuItem* AddItem(int id, const QString& text, int flags);
    void Append(std::unique_ptr<CRGuiMenuItem> entry);
    // Appends to the list whose head is given (an entry's first child, for example).
    static CRGuiMenuItem* AddToList(std::unique_ptr<CRGuiMenuItem>& head, int id, const QString& text,
                                    int flags);
    void AddSeparator();
    // Cuts a submenu of more than maximum entries into groups named "first - last".
    void GroupChildren(int maximum);

    // The label before the first tab and the accelerator text after it.
    QString GetLabel() const;
    QString GetAccelText() const;

    int m_nId;
    int m_nFlags;
    QString m_strText;
    std::unique_ptr<CRGuiMenuItem> m_pFirstChild;
    std::unique_ptr<CRGuiMenuItem> m_pNext;
};
