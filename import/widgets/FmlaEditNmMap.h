// The formula edit of name-mapping formulas: import nouns in green, functions in blue, errors
// in red; at an operand position it offers the import nouns that begin with what was typed.
#pragma once

#include "data/formula/widgets/FmlaEdit.h"

#include <memory>

class CRFmla;
class CVrnoImpNFact;

class CRFmlaEditNmMap : public CRFmlaEdit {
    Q_OBJECT

public:
    static constexpr COLORREF kFuncColour = RGB(0, 0, 255);
    static constexpr COLORREF kNounColour = RGB(0, 128, 0);
    static constexpr COLORREF kOtherColour = RGB(0, 204, 51);
    static constexpr COLORREF kErrColour = RGB(255, 0, 0);

    explicit CRFmlaEditNmMap(QWidget* parent = nullptr);
    ~CRFmlaEditNmMap() override;

    // The nouns the text is read with (not owned).
    void SetFactory(CVrnoImpNFact* factory);
    // The caret goes to 0 and the text replaces what there was.
    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }
    // Empty: true unless required. Otherwise the text must parse and, for a file name, use
    // UserInput or a sequence noun. A failure is shown under the label's name.
    bool Validate(const QString& label, bool required, bool needsDistinctNames);
    // The colour of each character (tests and painting).
    COLORREF ColourAt(int index);
    void UpdatePrompt();

signals:
    // After every change of the text; delivered queued.
    void TextChanged();

protected:
    void OnCaretMoved() override;
    void ReplaceText(int position, int count, const QString& text) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void Colour();

    QString m_text;
    CVrnoImpNFact* m_factory = nullptr;  // not owned
    std::unique_ptr<CRFmla> m_fmla;
};
