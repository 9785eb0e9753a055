// "Select a Layer": a small picker of one standard layer, " <none>" first. Modal; it ends with
// OK only when a layer was chosen.
#pragma once

#include "foundation/Layer.h"
#include "platform/wintypes.h"

#include <QDialog>

class QListWidget;

class CDlgLayerList : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 187, IdcList = 1037 };

    // Lists every standard layer.
    explicit CDlgLayerList(QWidget* parent = nullptr);
    ~CDlgLayerList() override;

    // The layer selected at the start; none for an empty ID.
    void SetLayerId(const QString& id);
    // Takes the mouse position now; the dialog opens there, in the size it had last time there,
    // kept on the monitor.
    void SetAtCursor(bool atCursor);
    // The chosen layer's ID; empty when none.
    QString GetSelectedId() const;
    QListWidget* GetList() const { return m_list; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CRLayerArray m_layers;
    QListWidget* m_list;
    const CRLayer* m_selected = nullptr;
    QString m_preselect;
    POINT m_cursor{0, 0};
    bool m_atCursor = false;
    bool m_placeReady = false;
};
