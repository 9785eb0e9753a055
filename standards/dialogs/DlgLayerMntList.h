// "Edit Layer Visibility" list: every standard layer with the user's default visibility and,
// for a drawing, that drawing's own setting; layers are added, edited and deleted here. Modal;
// OK stores the visibility, Cancel forgets it (the layers added, edited or deleted stay).
#pragma once

#include "foundation/Layer.h"

#include <QDialog>

class CListBoxLayer;
class QButtonGroup;
class QPushButton;
class QRadioButton;

class CDlgLayerMntList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 193, IdcList = 1037, IdcAdd = 1030, IdcDelete = 1031, IdcEdit = 1033 };

    explicit CDlgLayerMntList(QWidget* parent = nullptr);
    ~CDlgLayerMntList() override;

    // Before the dialog shows: a title in place of its own, and the drawing whose settings it
    // shows (empty for none).
    void SetTitle(const QString& title);
    void SetDwgId(const QString& docId) { m_docId = docId; }

    CListBoxLayer* GetList() const { return m_list; }
    QPushButton* GetButton(int id) const;
    // The setting radios, by the layer editor's ids.
    QRadioButton* GetRadio(int id) const;
    // A setting or a layer was changed.
    bool IsChanged() const { return m_changed; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Load();
    // The radio groups follow the selected layer; the buttons what may be done.
    void LoadRadios();
    void UpdateButtons();
    void OnUserRadio(int id);
    void OnDwgRadio(int id);
    // The selected layer, or every layer while Ctrl is held, takes the value.
    void ApplySetting(int CRLayer::*setting, int value);
    void OnStateClicked();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    // The layer leaves the list and the array; the row now at its place, or the last, is
    // selected.
    void Remove(CRLayer* layer);
    void SavePlacement();

    CRLayerArray m_layers;
    CListBoxLayer* m_list;
    QButtonGroup* m_user;
    QButtonGroup* m_dwg;
    QString m_docId;
    bool m_protected = false;
    bool m_loaded = false;
    bool m_placeReady = false;
    bool m_changed = false;
};
