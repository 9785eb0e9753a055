// The formula bar of worksheet items: shows an item's formula or value, colours the text by
// token (references to other items in their own colours, errors in red), offers the names that
// fit at the caret, inserts a reference to an item whose row is clicked, and commits the formula
// into the item. In the worksheet Tab and Enter commit and Escape gives the stored text back.
#pragma once

#include "data/formula/widgets/FmlaEdit.h"

#include <QHash>

#include <memory>

class CDlgItemTree;
class CRFmla;
class CSbvItemNode;
class CSbvItemNodeNFact;

// A reference from the edited item to another, written as the formula engine reads it:
// "Up.Up.A.B" through the common ancestor, or "Project.A.B" from the top when the common part
// is shorter than the way up. Codes that are no plain names go in braces ("{1A}", "{}").
// The chains are the items' NodeIDs from the top level down to the item (inclusive), with the
// target's breakdown codes beside its IDs.
QString FormatItemRef(const QStringList& editedIds, const QStringList& targetIds, const QStringList& targetCodes);
// A plain name starts with a letter or '_' and goes on with letters, digits and '_'.
QString BraceCode(const QString& code);

class CRFmlaEditINode : public CRFmlaEdit {
public:
    // The reference colours, used in turn.
    static constexpr COLORREF kRefColours[] = {RGB(0, 0, 255),   RGB(0, 128, 0),  RGB(153, 0, 204), RGB(128, 0, 0),
                                               RGB(0, 204, 51), RGB(255, 102, 0), RGB(204, 0, 153)};
    static constexpr COLORREF kErrColour = RGB(255, 0, 0);

    explicit CRFmlaEditINode(QWidget* parent = nullptr);
    ~CRFmlaEditINode() override;

    // Inside the worksheet window (none: inside the property dialog).
    void SetTree(CDlgItemTree* tree) { m_tree = tree; }
    // Shows the item (a copy is kept); none empties the bar. Editable for formula, number and
    // text items.
    void LoadItem(const CSbvItemNode* item, const QString& projId);
    const QString& GetText() const { return m_text; }
    // The colour of each character (tests and painting).
    COLORREF ColourAt(int index);
    // Inserts the reference to the item at the caret; false with the message shown when the
    // reference would be ambiguous.
    bool InsertItemRef(const QString& nodeId);
    bool IsOperandExpected() const { return m_operandExpected; }

    // The worksheet's edit mode: entered by focusing an editable bar, left by a commit or a
    // cancel.
    bool IsEditing() const { return m_editing; }
    // Parses and stores the formula into the focused item; false (the bar keeps the focus) on
    // a parse or write failure.
    bool Commit();
    // The stored text comes back.
    void Cancel();
    // Clicking a grid row while editing.
    void OnGridPress(int record);

protected:
    void OnCaretMoved() override;
    void OnKey(int key, Qt::KeyboardModifiers modifiers) override;
    void ReplaceText(int position, int count, const QString& text) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Recolour();
    void UpdatePrompts();
    void SetEditing(bool on);
    int LengthUnit() const;

    CDlgItemTree* m_tree = nullptr;  // not owned
    QString m_projId;
    QString m_text;
    std::unique_ptr<CSbvItemNode> m_item;
    std::unique_ptr<CSbvItemNodeNFact> m_nouns;
    std::unique_ptr<CRFmla> m_fmla;
    QHash<QString, COLORREF> m_refColours;
    bool m_operandExpected = false;
    bool m_editing = false;
};
