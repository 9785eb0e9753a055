// Containers of elements: children at offsets from the container's origin.
#pragma once

#include "guikit/Gui.h"

#include <memory>
#include <vector>

class CRGuiChkBox;

class CRGuiContItem {
public:
    explicit CRGuiContItem(std::unique_ptr<CRGui> child) : m_pChild(std::move(child)) {}

    // The child's rectangle at its offset, moved by origin when one is given.
    RECT GetRect(const POINT* origin) const;

    std::int32_t m_nX = 0;
    std::int32_t m_nY = 0;
    std::unique_ptr<CRGui> m_pChild;
};

class CRGuiCont : public CRGui {
public:
    CRGuiCont();
    ~CRGuiCont() override;

    void Paint(const RECT& clip) override;
    CRGui* HitTest(int x, int y) override;
    bool IsContainer() const override { return true; }
    void SetOrigin(int x, int y) override;
    int GetState() const override;
    void SetDepth(int depth) override;
    bool OnDrop(int action, int x, int y) override;
    void OnFocusChange(const RGuiPath& oldPath, const RGuiPath& newPath) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool OnWheel(int x, int y, int lines) override;
    bool Reload(int flags) override;
    bool GetToolTipText(int x, int y, QString& text) override;
    bool ShowToolTip(int screenX, int screenY, CRGuiToolTip& tip) override;

    // Paints the children as one row of cells, filling the strips they leave uncovered.
    virtual void PaintCells(const RECT& clip);
    // True when element is this container or lies inside it.
    virtual bool IsAncestorOf(const CRGui* element) const;
    virtual CRGui* AddChild(std::unique_ptr<CRGui> child);

    // Grid rows answer true: their cells edit on demand and read their row's record.
    virtual bool IsGridRow() const { return false; }
    // A grid toggles the check boxes of a range of rows for a Shift click on a bound box;
    // false when this container is no grid or could not.
    virtual bool SetCheckRange(CRGuiChkBox* box) { return false; }

    template <class T, class... Args>
    T* AddNew(Args&&... args)
    {
        return static_cast<T*>(AddChild(std::make_unique<T>(std::forward<Args>(args)...)));
    }

    int GetCount() const { return int(m_items.size()); }
    // Throws std::invalid_argument for an index out of range.
    CRGui* GetChild(int index) const;
    CRGuiContItem& GetItem(int index) const;
    void InsertChild(int index, std::unique_ptr<CRGui> child);
    // Moves the focus to none first when the child holds it.
    void RemoveChild(int index);
    // Takes the child out without deleting it; the following children are renumbered.
    std::unique_ptr<CRGui> DetachChild(int index);
    void PlaceChild(int index, int width, int height, int offsetX, int offsetY);
    // The child under a root point (last child first), or -1; local is the point relative to
    // that child's offset.
    int ChildAt(int x, int y, POINT* local = nullptr) const;
    int GetFocusChildIndex() const;

    std::int32_t m_bHasFocus = 0;
    std::int32_t m_bActive = 0;

protected:
    void Renumber(int from);

    std::vector<std::unique_ptr<CRGuiContItem>> m_items;
};
