// The program's ribbon: builds its tree, keeps the values its own controls show (current
// drawing, page, scale, annotation colours, line thickness, layer, transparency) and answers
// those controls. Commands chosen in it are posted to the drawing window, from where they take
// the normal command route.
#pragma once

#include "platform/app/CmdTarget.h"
#include "platform/ui/RibbonBar.h"

#include <QString>

#include <functional>
#include <memory>

class CSbvCmdMgr;
class RRibbonNode;

class CSbvRibbonBar : public RRibbonBar, public RCmdTarget {
    Q_OBJECT
public:
    CSbvRibbonBar(CSbvCmdMgr& mgr, QWidget* parent);
    ~CSbvRibbonBar() override;

    // The control widths from the screen's dots per inch, the tree of the ribbon's content
    // installed with the first page shown. The caller owns the root and keeps it while the
    // ribbon lives.
    std::unique_ptr<RRibbonNode> BuildRibbon();
    bool IsBuilt() const { return m_built; }

    // which 1: the text/line colour, 0: the background colour; its buttons follow.
    void StoreAnoColor(int which, COLORREF colour);
    COLORREF GetAnoColor(int which) const { return which ? m_textColor : m_bkColor; }
    // The thickness text as a number; 1 when it is empty.
    int GetLineThickness() const;
    const QString& GetThicknessText() const { return m_thickness; }
    const QString& GetLayerId() const { return m_layerId; }
    // The slider's position plus 1; 0 without the slider.
    int GetTransparency() const;
    void ShowAnoProps(COLORREF textColor, COLORREF backColor, int transparency, const QString& layerId,
                      const QString& thickness);
    // The field shows the name; the record is the bar variant's business.
    void SetCurDwgText(int icon, const QString& name);
    int GetCurDwgIcon() const { return m_curDwgIcon; }
    const QString& GetCurDwgName() const { return m_curDwgName; }
    void SetPageInfo(int page, int count);
    // The page of the drawing the page field shows (-1: none) and the drawing's page count.
    int GetDwgPage() const { return m_page; }
    int GetDwgPageCount() const { return m_pageCount; }
    void SetScaleText(const QString& scale, const QString& scope);
    const QString& GetScaleText() const { return m_scale; }
    const QString& GetScopeText() const { return m_scope; }
    // A page number typed into the page field (1-based): gone to when it is a page of the open
    // drawing; the field shows the page again either way.
    void OnPageTyped(const QString& text);

    // Screen rectangles under which the drawing, page and project lists open: the current
    // drawing field, the page field, and "New" to "Edit" of the project group. While a control
    // is not on screen, a strip of no height along the ribbon's bottom edge from its left, as
    // wide as the drawing field, 100 or 200 pixels.
    RECT GetDwgCtlRect() const;
    RECT GetPageCtlRect() const;
    RECT GetProjCtlRect() const;

    // The ribbon's own commands: its fields' states and the return of the focus (33053).
    BOOL OnCmdMsg(UINT id, int code, RCmdUI* ui) override;
    // Posts the command to the main drawing window, or to the main window without one.
    static void PostToDwgWnd(UINT id);
    // Where the ribbon posts its commands: the drawing window unless a test says otherwise.
    void Post(UINT id) { m_post(id); }
    void SetPoster(std::function<void(UINT)> post) { m_post = std::move(post); }

    QString GetFieldText(UINT id) const override;
    QString GetFieldEditText(UINT id) const override;
    void OnFieldEntered(UINT id, const QString& text) override;
    void FillList(UINT id, QComboBox& list) override;
    void OnListChosen(UINT id, const QComboBox& list, int index) override;
    void OnListClosed(UINT id) override;
    COLORREF GetColor(UINT id) const override;
    void OnColorChosen(UINT id, COLORREF colour) override;
    void OnCustomColor(UINT id) override;
    std::vector<RRibbonMenuEntry> ExpandMenuItem(const RRibbonNode& item) override;

private:
    RECT ControlsRect(UINT first, UINT last, int fallbackWidth) const;
    // The focus leaves the ribbon's lists and fields for the drawing window, once the event
    // that closed them is over.
    void PostFocusBack();

    CSbvCmdMgr& m_mgr;
    std::function<void(UINT)> m_post = PostToDwgWnd;
    int m_curDwgIcon = -1;
    int m_page = -1;
    int m_pageCount = 0;
    int m_dwgWidth = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    COLORREF m_textColor = 0;
    QString m_curDwgName;
    QString m_layerId;
    QString m_thickness;
    QString m_scale;
    QString m_scope;
    bool m_built = false;
};
