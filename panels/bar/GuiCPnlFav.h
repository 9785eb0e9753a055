// The Favorites panel: the favourites kept for every project and those of the current project,
// made by dropping measurements, annotations or detail scales on the list, reordered by
// dragging, placed on the drawing by a double click or a drag onto the drawing window.
#pragma once

#include "guikit/GuiLRow.h"
#include "model/doxels/SbvFav.h"
#include "panels/bar/GuiCPnl.h"

#include <QString>

#include <memory>
#include <optional>

class CRGuiCPnlFav;
class CRGuiList;
class QMimeData;

class CRGuiLRowFav : public CRGuiLRow {
public:
    enum : int { BtnOpen = 22, CmdEditDesc = 100, CmdDelete = 101 };
    // Skin images of the open button and of the rows' type images.
    enum : int { ImgClosed = 26, ImgOpened = 27, ImgFolder = 28, ImgFolderOpen = 29, ImgTko = 39, ImgDetScale = 41 };

    // A heading row has no favourite.
    CRGuiLRowFav(CRGuiCPnlFav& panel, int group, CSbvFav* fav);

    void Paint(const RECT& clip) override;
    void PaintFocus() override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnDrop(int action, int x, int y) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    void SetSize(int width, int height) override;
    bool GetToolTipText(int x, int y, QString& text) override;

    int GetGroup() const { return m_group; }
    bool IsHeading() const { return m_fav == nullptr; }
    bool IsFolder() const { return m_fav && m_fav->GetType() == CSbvFav::TypeGroup; }
    bool IsMemberRow() const { return m_fav && m_fav->IsMember(); }
    bool IsOpen() const { return m_open != 0; }
    void SetOpen(bool open);
    CSbvFav* GetFav() const { return m_fav; }
    // Runs an entry of the context menu.
    void RunCommand(int id);
    // The drag data of the row: "RGuiLRowFavorite" with the row index.
    std::unique_ptr<QMimeData> MakeDragData() const;

private:
    void ShowMenu(const POINT& at);
    // Double click on a favourite: it is placed on the active drawing.
    void Apply();
    void StartDrag();
    void PaintTypeImage(const RECT& rect);

    int m_group;
    int m_open = 0;
    int m_dragStarted = 0;
    CSbvFav* m_fav;  // owned by the panel's group (or its folder)
    CRGuiCPnlFav& m_panel;
};

// What a drop on the list does, as the drop handling works it out.
struct RFavDrop {
    enum : int { KindDoxs = 1, KindDetScale = 2, KindFav = 3 };
    int kind = 0;
    int sourceRow = -1;  // KindFav
    int targetRow = 0;   // the index the dropped rows take
    int targetGroup = 0;
    POINT grab{};        // KindDoxs: drawing pixels
    QString text;        // KindDoxs: the IDs; KindDetScale: unused
    QString dwgId;       // KindDetScale
    QString scaleId;
};

// The favourite a double click chose for placing on the drawing.
struct RFavPlacement {
    const CSbvFav* fav = nullptr;
    int group = 0;
    int repeat = 0;
};

class CRGuiCPnlFav : public CRGuiCPnl {
public:
    enum : int { GroupGlobal = 0, GroupProject = 1 };
    // The bar's notifications: delete the favourite of a row, run the pending drop.
    enum : int { CodeDelete = 32, CodeDrop = 33 };
    // The drawing window's command that places the pending favourite.
    enum : int { CmdPlaceFav = 33319 };

    explicit CRGuiCPnlFav(CRCPnlSet& set);
    ~CRGuiCPnlFav() override;

    bool Reload(int flags) override;
    void Clear() override;
    bool OnDrop(int action, int x, int y) override;
    void SetSize(int width, int height) override;
    void OnBarNotify(int code, RGuiArg arg, const QString& text) override;

    CRGuiList* GetList() const;
    CRGuiLRowFav* GetRow(int index) const;
    int GetRowCount() const;
    CSbvFavArray& GetFavs(int group) { return group == GroupGlobal ? m_globFavs : m_projFavs; }
    const CSbvFavArray& GetFavs(int group) const { return group == GroupGlobal ? m_globFavs : m_projFavs; }

    // Opens or closes a heading or folder row, as its button and a double click do; a
    // heading's state goes to its setting.
    void ToggleRow(int row);
    // Stores the group's favourites (the global ones under the empty project ID).
    void SaveGroup(int group);
    // The pending placement, cleared.
    RFavPlacement TakePending();
    const RFavPlacement& GetPending() const { return m_pending; }
    void SetPending(int group, bool repeat, const CSbvFav* fav);
    // The favourite of the row the drag text names, with its group; null for a text that
    // names no favourite row.
    const CSbvFav* FindDraggedFav(const QString& text, int* group = nullptr) const;
    // Removes the favourite of the row and stores its group; false for a row without one.
    bool DeleteFav(int row);
    // Asks for a new description; false when cancelled.
    bool EditDesc(int row);
    // The drop handling of a row (null: below the last row) for a drop action; true when the
    // drop is taken.
    bool HandleDrop(CRGuiLRowFav* row, int action, int x, int y);
    // Runs a drop as the bar's notification does.
    void Drop(const RFavDrop& drop);

    // The bar whose list a favourite is dragged from (the program keeps one drag at a time);
    // null when none is.
    static CRCPnlSet* GetDragSource();
    static void SetDragSource(CRCPnlSet* set);

private:
    // Rows for the group's favourites below the heading at that row (with the open folders'
    // members); the number added.
    int AddGroupRows(int heading, int group);
    void RemoveRowsBelow(int row, bool membersOnly);
    int FindHeading(int group) const;
    // The end of the group's rows (the next heading or the end of the list).
    int GroupEnd(int group) const;
    // Where a new favourite goes in its group's array for a drop at the target row.
    int ArrayIndexAt(int targetRow, int group) const;
    void InsertFav(std::unique_ptr<CSbvFav> fav, int targetRow, int group);
    void MoveFav(int sourceRow, int targetRow, int group);
    void Refresh();
    // The drop the rows work out while the drag is over them.
    std::optional<RFavDrop> EvaluateDrop(CRGuiLRowFav* row, int x, int y);
    void ShowDropLine(int targetRow);
    void HideDropLine();

    RFavPlacement m_pending;
    CSbvFavArray m_globFavs;
    CSbvFavArray m_projFavs;
    std::optional<RFavDrop> m_drop;  // posted, not yet run; a reload forgets it
};

// The favourite a drag from the program's favourites list carries; null when the text names
// none.
const CSbvFav* FindDraggedFav(const QString& text);
// The favourite a double click chose in the list that asked for its placing, cleared there;
// null when none waits.
const CSbvFav* TakePendingFav();
// The same placement with its repeat flag, left waiting.
RFavPlacement PeekPendingFav();
