// The scale editor: a drawing distance with its unit against an actual distance with its
// unit, and a description that can follow the values.
#pragma once

#include "foundation/Scale.h"
#include "standards/dialogs/ScaleDwgWnd.h"

#include <QDialog>

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

class CDlgScale : public QDialog, public RScalePickOwner {
    Q_OBJECT
public:
    enum : int { IddStdScale = 133, IddDwgScale = 134, IddDetScale = 147 };
    enum Ctrl : int { IdcDesc = 1004, IdcDwgDist = 1005, IdcDwgUom = 1006, IdcActDist = 1007, IdcActUom = 1008,
                      IdcNormalize = 1009, IdcStdScale = 1010, IdcCalibrate = 1011, IdcDetDesc = 1012,
                      IdcSetBorder = 1052 };
    // 0: kept as typed; 1: generated from the scale on every change; 2: new scale, becomes 1
    // on the first change of a distance or unit.
    enum DescMode : int { DescTyped = 0, DescGenerated = 1, DescNew = 2 };

    CDlgScale(QWidget* parent, int templateId = IddStdScale);
    ~CDlgScale() override;

    // Loads the scale to edit (none: a new scale in the last used units); refreshes the
    // controls once they exist.
    void SetScale(const CRScale* scale);
    // The edited scale, as the owner reads it after OK.
    const CRScale& GetScale() const { return m_scale; }
    int GetDescMode() const { return m_descMode; }
    // The standard scale editor's OK follows the standards editing lock.
    void SetMayEdit(bool mayEdit);
    // The control of the id, or null.
    QWidget* GetCtrl(int id) const;

    int OnPickPoint(int x, int y) override;
    void OnPickBack() override {}
    void OnPickCancel() override {}
    // Reads what was typed and checks it; a failure was shown and the focus is on the field.
    virtual bool Validate();
    // The scale to the controls.
    virtual void Refresh();

protected:
    // Reads the edited distances into the scale, showing why one cannot be read.
    bool ReadControls();
    // The generated description into the description control in mode 1, after a change of a
    // distance or unit advanced mode 2.
    void OnValueChanged();
    void EnableCtrl(int id, bool enable);
    void SetCtrlText(int id, const QString& text);
    QString CtrlText(int id) const;
    // Rows of the form: the detail description and the standard scale come before the
    // distances.
    enum FormRow : int { RowDetDesc = 0, RowStdScale = 1, RowDwgDist = 2, RowDwgUom = 3, RowActDist = 4,
                         RowActUom = 5, RowDesc = 6 };
    // A label and a control on the row; the control's object name becomes the id.
    void AddRow(int row, int id, const QString& label, QWidget* control);
    QGridLayout* Form() const { return m_form; }
    // A button beside the row; its object name is the id.
    QPushButton* AddSideButton(int row, int id, const QString& label);
    int TemplateId() const { return m_templateId; }
    void accept() override;

    CRScale m_scale;
    bool m_actEdited = false;
    bool m_dwgEdited = false;
    bool m_calibrated = false;
    bool m_initialised = false;
    int m_descMode = DescNew;

private:
    bool ReadActDist(QString& message);
    bool ReadDwgDist();
    void OnDistEdited(int id);
    void OnDistLeft(int id);
    void OnDwgUomChosen();
    void OnActUomChosen();
    void OnNormalize();
    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_templateId;
    QGridLayout* m_form = nullptr;
    QLineEdit* m_desc = nullptr;
    QLineEdit* m_dwgDist = nullptr;
    QLineEdit* m_actDist = nullptr;
    QComboBox* m_dwgUom = nullptr;
    QComboBox* m_actUom = nullptr;
    QPushButton* m_ok = nullptr;
};

// Half up to four decimals, as distances are kept.
double RoundScaleDist(double value);
