// A single-line edit that offers the prompt list for the word in front of the caret while the
// caret stands at the end of the text.
#pragma once

#include "data/formula/widgets/FmlaPrmpt.h"

#include <QLineEdit>

class CREditPrmpt : public QLineEdit {
    Q_OBJECT

public:
    explicit CREditPrmpt(QWidget* parent = nullptr);
    ~CREditPrmpt() override;

    // The prompt list made by the subclass with this control as owner; deleted with it.
    void SetPromptList(CRFmlaPrmpt* list);
    CRFmlaPrmpt* GetPromptList() const { return m_prompts.List(); }
    CRFmlaPrmptVals& GetPromptVals() { return m_prompts.Entries(); }
    int GetPromptGeneration() const { return m_prompts.Generation(); }
    bool IsPromptShown() const { return m_prompts.IsShown(); }

    // When set, the first entry is selected as soon as the list opens for a non-empty word.
    void SetPreselect(bool preselect) { m_preselect = preselect; }
    bool GetPreselect() const { return m_preselect; }

    void ResetPrompts();
    void ShowPrompt(bool show, bool force, int selectedRow);

    // Updates the prompt when the caret moved since the last update.
    virtual void OnCaretMoved();

signals:
    // After every change of the text.
    void PrmptEditChange();

protected:
    // Fill the entries that complete the word in front of the caret, usually after
    // ResetPrompts, with AddPromptVal.
    virtual void FillPrompts(const QString& word) = 0;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void UpdatePrompt();
    void OnPromptChosen(int index);

    int m_lastCaret = -1;
    bool m_preselect = false;
    CRPrmptHost m_prompts;
};
