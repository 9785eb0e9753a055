// The drop-down list: a second root window that a root makes once and reuses for the lists of
// every combo and smart field it hosts.
#pragma once

#include "guikit/GuiRoot.h"

#include <QPixmap>

#include <memory>
#include <vector>

class CRGuiVScroll;

class CRGuiRootDrop : public CRGuiRoot {
public:
    explicit CRGuiRootDrop(CRGuiRoot* owner);
    ~CRGuiRootDrop() override;

    void Open(CRGui* element, std::vector<QString> texts, int current, int maxRows, bool activate,
              const std::vector<QPixmap>* images, bool closeOnFocusLoss);
    void Close();
    // Tab, Enter, Escape, Up and Down of the open list; false for other keys.
    bool HandleKey(int vk, bool shift);
    void Layout(bool activate);
    void EnsureVisible();
    int RowAt(int x, int y) const;

    void Paint(const RECT& clip) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnWheel(int x, int y, int lines) override;
    void SetSize(int width, int height) override;

    CRGui* GetOwnerElement() const { return m_pOwnerElem; }
    int GetRowHeight() const { return m_nTextHeight + 1; }

    std::int32_t m_nCurRow = 0;
    std::int32_t m_nBorder = 1;
    std::int32_t m_nVisRows = 1;
    std::int32_t m_nTopRow = 0;
    std::int32_t m_nMaxRows = 6;
    std::int32_t m_bUpward = 0;
    std::int32_t m_bCloseOnFocusLoss = 1;
    std::int32_t m_bScrolling = 0;
    RECT m_rcScrollBar;
    CRGui* m_pOwnerElem = nullptr;
    CRGuiRoot* m_pOwnerRoot;
    std::unique_ptr<CRGuiVScroll> m_pScroll;
    std::vector<QString> m_texts;
    std::vector<QPixmap> m_images;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void ChooseRow(int row);
    bool m_bClosing = false;
};
