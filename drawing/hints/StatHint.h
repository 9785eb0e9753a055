// The painted text of the hint windows: a grey band with the hint mark at the left, "Hint..."
// as a heading over a black rule, and the text below, each paragraph centred and wrapped.
#pragma once

#include <QWidget>

class CStatHint : public QWidget {
public:
    explicit CStatHint(QWidget* parent = nullptr);

    // Paragraphs are separated by '\n'.
    void SetText(const QString& text);
    const QString& GetText() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The height the body takes at the width.
    int BodyHeight(int width) const;

    QString m_text;
};
