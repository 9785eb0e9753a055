// The list of the not-to-scale lengths dialog: a heading and one row per point group, each with
// its points label, an input field for the length text and the length it yields.
#pragma once

#include "guikit/GuiEdit.h"
#include "guikit/GuiLRow.h"
#include "guikit/GuiList.h"

class CRTkoItem;

class CRGuiListNTS : public CRGuiList {
public:
    CRGuiListNTS();

    void PaintHeading() override;
    bool OnHeadingMouse(int type, int flags, int x, int y) override;
    int OnNotify(int code, RGuiArg arg) override;
    void ExchangeState(const QString& key, CRGuiCnfg& cnfg, bool save) override;

    // The column borders from the list's left edge, for the list width.
    static int FirstBorder(int width, double firstShare);
    static int SecondBorder(int width, double lastShare);
    // The shares a border dragged to x (from the list's left edge) sets, within their limits.
    static double FirstShareAt(int x, int width);
    static double LastShareAt(int x, int width);

    double m_dFirstShare = 0.15;  // "Points", of the list width
    double m_dLastShare = 0.15;   // "Length", measured from the right
    int m_nDragBorder = 0;        // 1 first, 2 second, 0 none

private:
    int Left() const;
};

class CRGuiEditNTS;

class CRGuiLRowNTS : public CRGuiLRow {
public:
    // pointsBefore: the points of the measurement's groups before this one.
    CRGuiLRowNTS(const CRTkoItem& group, int pointsBefore);

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    void PaintFocus() override;

    // A text the syntax accepts becomes the row's, with its length; any other leaves the row
    // invalid with its previous text, and the message says why.
    bool SetText(const QString& text, QString& message);
    CRGuiEditNTS* GetInput() const;

    QString m_strText;
    QString m_strPoints;
    double m_dLength = 0.0;
    std::int32_t m_bValid = 0;
    std::int32_t m_nTextOffset = 0;

private:
    const CRGuiListNTS* List() const;
};

class CRGuiEditNTS : public CRGuiEdit {
public:
    CRGuiEditNTS();

    void GetBackColor(const CRGui* element, COLORREF& color) const override;
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override { return 200; }
    bool LoadText(int flags) override;

private:
    CRGuiLRowNTS* Row() const;
};
