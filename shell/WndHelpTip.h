// The tip window of the tip of the day: a grey band with the tip picture on the left, then on
// white a "Did you know?..." header over a rule and the tip's paragraphs.
#pragma once

#include <QWidget>

struct CSbvHelpTip;

class CWndHelpTip : public QWidget {
public:
    enum : int { kBandWidth = 40, kHeaderHeight = 39, kInset = 4 };

    explicit CWndHelpTip(QWidget* parent = nullptr);

    // The tip is the caller's and must stay while it is shown; null shows none.
    void SetTip(const CSbvHelpTip* tip);
    const CSbvHelpTip* GetTip() const { return m_tip; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CSbvHelpTip* m_tip = nullptr;
};
