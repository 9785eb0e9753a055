// Drop-down pickers: one popup container per kind (a list or a tree), shared by the managers of
// that kind, which say what to list, where to drop and what a pick does. The container tells
// its owner by a close command and a pick command.
#pragma once

#include "foundation/ImageList.h"
#include "platform/wintypes.h"

#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <memory>

class CRDropMgr;
class CRListImgLst;
class CRTreeItem;
class CRTreeNode;
class QFont;

// The owner of a container: receives its close and pick commands.
class RDropOwner {
public:
    virtual ~RDropOwner() = default;
    virtual void OnDropCommand(int command) = 0;
};

class CRDropCont : public QWidget {
public:
    enum : int { CloseCmd = 33366, PickCmd = 33367, GuardMs = 500 };

    CRDropCont(int closeCommand, int pickCommand);
    ~CRDropCont() override;

    // Makes the popup hidden, its child filling it.
    void CreatePopup(RDropOwner* owner, const QFont* font, int value);
    virtual void CreateChild(const QFont* font, int value) = 0;
    QWidget* GetChild() const { return m_pChild; }

    // The list kinds: a popup no taller than its entries need.
    void FitHeightToItems(RECT& rect) const;
    void* GetSelData() const;
    void SelectData(const void* data);

    // Closes without a pick (focus lost, Escape); the same button does not reopen at once.
    void Cancel();
    void Pick();

    // Milliseconds of the system tick; tests may replace the clock.
    static quint32 Tick();
    static void SetTickSource(std::function<quint32()> source);

    std::int32_t m_nMinSize = 0;
    std::int32_t m_nCloseCmd;
    std::int32_t m_nPickCmd;
    std::int32_t m_bResized = 0;
    std::int32_t m_bPicked = 0;
    quint32 m_nCloseTime = 0;
    std::int32_t m_nAnchorX = 0;
    std::int32_t m_nAnchorY = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    RDropOwner* m_pOwner = nullptr;      // not owned
    CRDropMgr* m_pCurMgr = nullptr;      // not owned
    CRDropMgr* m_pLastMgr = nullptr;     // not owned

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void SetChild(QWidget* child);

private:
    void StoreUserSize();
    int EdgeAt(const QPoint& p) const;

    QWidget* m_pChild = nullptr;  // owned through the widget tree
    bool m_bSizing = false;
    int m_nSizingEdges = 0;
};

class CRDropContList : public CRDropCont {
public:
    using CRDropCont::CRDropCont;
    void CreateChild(const QFont* font, int value) override;
    CRListImgLst* GetList() const;
};

// The tree of the tree kinds: folders and leaves, with the expansion kept as a text.
class CRTreeDrop : public QTreeWidget {
public:
    explicit CRTreeDrop(QWidget* parent = nullptr);

    // "1" per expanded item below the first root (children follow), "0" per collapsed one.
    QString SaveExpansion() const;
    void RestoreExpansion(const QString& text);
    // Expands the parts before the last and selects the last part's item; false when a part
    // is missing.
    bool SelectPath(const QStringList& parts);
    // Folders of the node's children, its items as leaves with their kind as image.
    void FillFromNode(const CRTreeNode& node);
    // Empties the tree and nests path-sorted items under an unnamed root: a folder per path
    // part, a leaf per item (its name, else the rest of its path) with the item's kind as image.
    void FillFromItems(const std::vector<std::unique_ptr<CRTreeItem>>& items);
    void SetImageList(const RImageList* images) { m_pImages = images; }
    void* GetSelData() const;

private:
    // The image of a folder in a tree with an image list; leaves show the image of their kind.
    static constexpr int kFolderImage = 0;

    QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& text, int image, void* data);
    void AddNode(QTreeWidgetItem* parent, const CRTreeNode& node);

    const RImageList* m_pImages = nullptr;  // not owned
};

class CRDropContTree : public CRDropCont {
public:
    using CRDropCont::CRDropCont;
    void CreateChild(const QFont* font, int value) override;
    CRTreeDrop* GetTree() const;
};

class CRDropMgr {
public:
    explicit CRDropMgr(CRDropCont* container) : m_pCont(container) {}
    virtual ~CRDropMgr() = default;
    CRDropMgr(const CRDropMgr&) = delete;
    CRDropMgr& operator=(const CRDropMgr&) = delete;

    virtual void Open();
    virtual void SaveState() {}
    virtual void OnPick() = 0;
    virtual void Fill() = 0;
    // The screen rectangle of the button the popup drops from.
    virtual void GetAnchorRect(RECT& rect) = 0;
    virtual void AdjustRect(RECT& rect) {}
    virtual void GetDropRect(RECT& rect);
    virtual void SelectCurrent() = 0;

    bool CanOpen();
    void Close(bool forget);

    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    CRDropCont* m_pCont;  // not owned
};
