// "Edit Layer Visibility": the editor of one standard layer, its description and its two
// visibility settings. Also makes a new layer for the dialogs that offer one.
#pragma once

#include "foundation/Layer.h"

#include <QDialog>

#include <memory>

class QBoxLayout;
class QButtonGroup;
class QLineEdit;

class CDlgLayerMnt : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 186 };
    enum Ctrl : int { IdcDesc = 1004, IdcDwgShow = 1114, IdcDwgHide = 1115, IdcDwgDflt = 1116, IdcUserShow = 1117,
                      IdcUserHide = 1118 };

    // Without a drawing the drawing setting is shown, but cannot be changed.
    explicit CDlgLayerMnt(QWidget* parent = nullptr, bool withDwgState = true);
    ~CDlgLayerMnt() override;

    // A copy of the layer into the controls.
    void SetLayer(const CRLayer& layer);
    // After OK: the description and both settings as the user left them.
    const CRLayer& GetLayer() const { return m_layer; }
    QWidget* GetCtrl(int id) const;

    // Runs the editor on a new layer; OK adds it to the standard layers (a hidden default is
    // kept in the user's settings) and gives it back with its new ID. None after Cancel, or
    // when the add failed (the manager's message was shown).
    static std::unique_ptr<CRLayer> AddNewLayer(QWidget* parent);

public slots:
    void accept() override;

private:
    CRLayer m_layer;
    QLineEdit* m_desc;
    QButtonGroup* m_user;
    QButtonGroup* m_dwg;
};

// A setting group of the layer dialogs, added to the layout: "User Setting" (Show, Hide) or
// "Drawing Setting" (Show, Hide, Follow user setting (above)); each radio is named by its id and
// has it in the group.
QButtonGroup* AddLayerSettingRadios(QWidget* dlg, QBoxLayout* layout, bool drawing);
// Shows a manager's message; nothing for an empty one (the manager already told the user).
void ShowStdsMessage(const QString& message, QWidget* parent);
