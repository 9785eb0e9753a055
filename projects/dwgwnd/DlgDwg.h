// An extra drawing window: one drawing of the current project in a light drawing view with its
// own zoom, page and rotation, its drawing bar, and the swap with the main drawing window.
#pragma once

#include "platform/wintypes.h"

#include <QDialog>
#include <QString>

#include <memory>

class CRDlgDwgMgr;
class CRWndDwgLt;
class CSbvDox;
class CSbvDwgTag;
class CSorbelDwg;
class QComboBox;
class QLabel;
class QToolButton;

class CRDlgDwg : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 289, IdcView = 1257, OwnerMsg = 1129 };
    enum : UINT { CmdPage = 33163, CmdRotation = 33165, CmdZoomFull = 33166, CmdZoomRect = 33167, CmdSwap = 33168 };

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

    CRWndDwgLt& GetView() const { return *m_view; }
    CSorbelDwg* GetDwg() const { return m_dwg.get(); }
    const CSbvDwgTag* GetDwgTag() const { return m_tag.get(); }
    QComboBox* GetPageCombo() const { return m_pages; }
    QComboBox* GetRotationCombo() const { return m_rotation; }
    QLabel* GetPageCount() const { return m_pageCount; }
    // A typed page number (1-based): loads that page when it exists and differs from the shown one.
    void GoToTypedPage(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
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
};
