// The preview of the font editor: a sample text in the font, centred and turned by its
// rotation, in the text colour on the background colour.
#pragma once

#include "platform/wintypes.h"

#include <QFrame>
#include <QString>

class CRFont;

class CWndFontPrvw : public QFrame {
public:
    explicit CWndFontPrvw(QWidget* parent = nullptr);

    // Where the sample text starts (its cell's top-left corner before turning) so that it is
    // centred on the point at the font's rotation.
    static QPoint TextStart(int rotation, QPoint centre, QSize text);

    COLORREF m_crBack = 0xFFFFFF;
    COLORREF m_crText = 0;
    QString m_strText = QStringLiteral("AaBbCcDdEeFf");
    CRFont* m_pFont = nullptr;  // not owned

protected:
    void paintEvent(QPaintEvent* event) override;
};
