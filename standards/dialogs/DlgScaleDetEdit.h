// The detail scale editor: a named rectangle of a page with a scale of its own; adds picking
// of the border to the drawing scale editor. Modeless.
#pragma once

#include "standards/dialogs/DlgScaleDwg.h"

#include <QPointer>

class CDlgScaleDetList;

class CDlgScaleDetEdit : public CDlgScaleDwg {
    Q_OBJECT
public:
    // The list (may be null) is told when a detail scale was saved and when editing ended
    // without one; it is not owned.
    CDlgScaleDetEdit(QWidget* parent, CDlgScaleDetList* list, RScaleDwgWnd* wnd, RStdScaleStore* store);
    ~CDlgScaleDetEdit() override;

    // An existing detail scale as it is (its stored scale description kept), or none for a
    // new one without a border.
    void SetDetail(const CRScaleDet* det);
    // A new detail scale with only the description and the scale of the given one: its border
    // must still be set.
    void SetFromDetail(const CRScaleDet& det);
    const CRScaleDet& GetDetail() const { return m_det; }
    void Create();

    bool Validate() override;

protected:
    void OnPickComplete() override;
    int FirstHintId() const override { return m_pickMode ? HintBorderPt1 : HintCalPt1; }
    int SecondHintId() const override { return m_pickMode ? HintBorderPt2 : HintCalPt2; }
    RRubberBand PickRubberBand() const override { return m_pickMode ? RubberRect : RubberLine; }
    // Calibrating here first reads what was typed, as setting the border does.
    void Calibrate() override { StartPick(0); }
    void accept() override;
    void done(int result) override;

private:
    void StartPick(int mode);

    // 0: calibration, 1: border.
    int m_pickMode = 0;
    CRScaleDet m_det;
    CRScaleDet m_origDet;
    QPointer<CDlgScaleDetList> m_list;
};
