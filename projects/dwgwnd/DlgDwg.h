// An extra drawing window: one drawing of the current project in a light drawing view with its
// own zoom, page and rotation, its drawing bar with the drawing and named-view lists, its
// annotation bar, and the swap with the main drawing window.
#pragma once

#include "foundation/widgets/DropPick.h"
#include "platform/wintypes.h"

#include <QDialog>
#include <QString>

#include <memory>

class CRDlgDwgMgr;
class CRDropMgrListDocDlgDwg;
class CRDropMgrListNView;
class CRToolBarAno;
class CRWndDwgLt;
class CRWndImgLst;
class CSbvDox;
class CSbvDwgTag;
class CSorbelDwg;
class QComboBox;
class QLabel;
class QToolButton;

class CRDlgDwg : public QDialog, private RDropOwner {
    Q_OBJECT
public:
    enum : int { Idd = 289, IdcView = 1257, OwnerMsg = 1129, IdStrip = 1087 };
    enum : UINT {
        CmdPage = 33163,
        CmdRotation = 33165,
        CmdZoomFull = 33166,
        CmdZoomRect = 33167,
        CmdSwap = 33168,
        CmdDwgList = 33355,
        CmdNamedView = 33473,
        CmdDropPick = 33366,
        CmdDropCancel = 33367,
    };

    CRDlgDwg(CRDlgDwgMgr& mgr, QWidget* parent);
    ~CRDlgDwg() override;

    // Shows the record's drawing at the window's own view (the window keeps what it showed when
    // it does not open). False when the drawing does not open.
    bool ShowDwgTag(const CSbvDwgTag& tag);
    // The project's drawing with that ID at the view text (empty: its stored view).
    bool ShowDwgById(const QString& dwgId, const QString& viewText);
    // Exchanges drawings and views with the main drawing window.
    void SwapWithMain();
    // Zoom, scroll and page of the view ("ratio×1000;x;y[;page]"); empty without a drawing.
    QString GetViewText() const;
    void SetViewText(const QString& text) { m_viewText = text; }
    // Drops the drawing and its record (a deleted drawing): the window hides.
    void DropDwg();
    // Reads the shown record anew (renamed or changed drawings) and shows it in the strip.
    void UpdateDwgTag();
    // The strip shows the record's status icon and description, or nothing.
    void RefreshStrip();
    // "Show drawing list": the project's drawings under the strip (not again within the
    // container's guard time after it closed).
    void ShowDwgList();
    // "Switch to a named view": the project's views under their button, or the message that
    // there are none.
    void ShowNamedViews();
    void FocusView();

    CRDlgDwgMgr& GetMgr() const { return m_mgr; }
    // Screen rectangles the lists drop from.
    RECT GetStripRect() const;
    RECT GetNViewBtnRect() const;

    CRWndDwgLt& GetView() const { return *m_view; }
    CSorbelDwg* GetDwg() const { return m_dwg.get(); }
    const CSbvDwgTag* GetDwgTag() const { return m_tag.get(); }
    QComboBox* GetPageCombo() const { return m_pages; }
    QComboBox* GetRotationCombo() const { return m_rotation; }
    QLabel* GetPageCount() const { return m_pageCount; }
    CRWndImgLst* GetStrip() const { return m_strip; }
    QToolButton* GetDwgListButton() const { return m_dwgList; }
    QToolButton* GetNamedViewButton() const { return m_namedView; }
    QToolButton* GetSwapButton() const { return m_swap; }
    CRToolBarAno* GetAnoBar() const { return m_anoBar; }
    CRDropContList* GetDropCont() const { return m_cont.get(); }
    // A typed page number (1-based): loads that page when it exists and differs from the shown one.
    void GoToTypedPage(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnDropCommand(int command) override;
    void CloseDrop();
    void ReadDropSizes();
    void WriteDropSizes() const;
    bool LoadDwg(CSbvDwgTag& tag);
    void FillPageCombo();
    void SelectRotation();
    void OnPageChosen(int index);
    void StorePlacement();
    void OnOwnerNotice(UINT msg, int wParam, const CSbvDox* annotation);
    void UpdateButtons();

    CRDlgDwgMgr& m_mgr;
    std::unique_ptr<CSbvDwgTag> m_tag;
    std::unique_ptr<CSorbelDwg> m_dwg;
    CRWndDwgLt* m_view = nullptr;  // child widget
    QString m_viewText;
    bool m_tracking = false;
    QComboBox* m_pages = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_rotation = nullptr;
    QToolButton* m_zoomFull = nullptr;
    QToolButton* m_zoomRect = nullptr;
    QToolButton* m_swap = nullptr;
    QToolButton* m_dwgList = nullptr;
    QToolButton* m_namedView = nullptr;
    CRWndImgLst* m_strip = nullptr;
    CRToolBarAno* m_anoBar = nullptr;
    RImageList m_dwgImages;
    // The container first: the lists point at it.
    std::unique_ptr<CRDropContList> m_cont;
    std::unique_ptr<CRDropMgrListDocDlgDwg> m_docDrop;
    std::unique_ptr<CRDropMgrListNView> m_nviewDrop;
    CRDropMgr* m_shownDrop = nullptr;  // one of the two while open
};
