// The formula edit of the template editor: laid over the focused formula cell of the variable
// grid, it colours the names a formula uses (and the grid's Name cells with them), prompts the
// names that may be typed, and moves through the grid with Tab and Enter.
#pragma once

#include "data/formula/widgets/FmlaEdit.h"

#include <memory>

class CRFmla;
class CRFmlaNFactExtStd;
class CRGuiEditExtValFmla;
class CRGuiGRecMgrFmla;
class CRGuiGrid;

class CRFmlaEditExtFmla : public CRFmlaEdit {
    Q_OBJECT

public:
    // Names take these colours in the order they first appear, then the first again.
    static constexpr COLORREF kPalette[7] = {RGB(0, 0, 255),   RGB(0, 128, 0),   RGB(153, 0, 204), RGB(128, 0, 0),
                                             RGB(0, 204, 51), RGB(255, 102, 0), RGB(204, 0, 153)};
    static constexpr COLORREF kErrorColour = RGB(255, 0, 0);

    explicit CRFmlaEditExtFmla(QWidget* parent = nullptr);
    ~CRFmlaEditExtFmla() override;

    // A hidden child of the parent at 0, 0 of 100 x 20, named by the id.
    void Create(QWidget* parent, int id);
    // Binds to a formula cell, starting from its variable's stored formula; null unbinds.
    void Attach(CRGuiEditExtValFmla* cell);
    CRGuiEditExtValFmla* GetCell() const { return m_cell; }
    const QString& GetText() const { return m_text; }
    void UpdatePrompt();
    // Parses the text; false with the first error's text (empty when there is none).
    bool ParseText(QString& message);

protected:
    void OnCaretMoved() override;
    void OnDlgKey(int key, Qt::KeyboardModifiers modifiers) override;
    void ReplaceText(int position, int count, const QString& text) override;

private:
    void Colour();
    CRGuiGRecMgrFmla* RecMgr() const;
    void RepaintGrid();

    QString m_text;
    QString m_stored;
    int m_promptAllowed = 0;
    std::unique_ptr<CRFmlaNFactExtStd> m_factory;
    std::unique_ptr<CRFmla> m_fmla;
    CRGuiEditExtValFmla* m_cell = nullptr;  // not owned
    CRGuiGrid* m_grid = nullptr;            // not owned
};
