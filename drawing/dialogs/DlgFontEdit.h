// "Edit Font": face, size, bold, italic, underline and rotation of one font, with a live
// preview of a sample text in the caller's colours.
#pragma once

#include "foundation/Font.h"
#include "platform/wintypes.h"

#include <QDialog>

class CWndFontPrvw;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

class CDlgFontEdit : public QDialog {
public:
    explicit CDlgFontEdit(QWidget* parent = nullptr);

    // The font to edit (a copy); new dialogs start from "Arial" 9 points.
    void SetFont(const CRFont& font);
    // The preview's sample text (empty keeps its own) and colours.
    void SetSample(const QString& text, COLORREF back, COLORREF fore);
    // The rotation choices 0, 90, 180 and 270.
    void EnableRotation(bool on);
    // After OK: the edited font.
    const CRFont& GetFont() const { return m_font; }

    void done(int result) override;

private:
    // The font into the controls.
    void LoadControls();
    // No row of the list is chosen, without taking that as a choice.
    void ClearChoice(QListWidget& list);
    void OnFaceTyped(const QString& text);
    void OnFaceChosen(QListWidgetItem* item);
    void OnSizeTyped(const QString& text);
    void OnSizeChosen(QListWidgetItem* item);
    void OnStyle();
    void OnRotation(int choice);
    void Repaint();

    CRFont m_font{QStringLiteral("Arial"), 9, false, false, false};
    bool m_loading = false;
    QLineEdit* m_faceEdit;
    QListWidget* m_faceList;
    QLineEdit* m_sizeEdit;
    QListWidget* m_sizeList;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QButtonGroup* m_rotation;
    CWndFontPrvw* m_preview;
};
