// A button that shows a trace: its sample and name, of a pattern or of the search under review
// (the trace in view there, which wins when set).
#pragma once

#include <QAbstractButton>

class CPSrchPatDef;
class CPSrchSearch;

class CBtnPSrchTrace : public QAbstractButton {
public:
    explicit CBtnPSrchTrace(QWidget* parent);

    void SetPattern(const CPSrchPatDef* pattern);
    void SetSearch(const CPSrchSearch* search);
    // The stream text of the trace shown; empty for none.
    QString TraceText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CPSrchPatDef* m_pattern = nullptr;
    const CPSrchSearch* m_search = nullptr;
};
