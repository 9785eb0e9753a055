// "Import Share File": the shared measurements and annotations checked against the open drawing
// and shown on it as a provisional set, then added to the project on a chosen layer or dropped.
#pragma once

#include "foundation/Layer.h"
#include "foundation/LogSet.h"
#include "projects/share/SbvShrInfo.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class CRWndDwg;
class CSorbelDwg;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDlgShrImp : public QDialog {
public:
    enum : int { Idd = 348, IdcShowShare = 1155, IdcShowOther = 1156, IdcLayer = 1080, IdcPickLayer = 1105,
                 IdcNewLayer = 1106, IdcAdd = 1281, IdcViewLog = 1282 };

    explicit CDlgShrImp(CRWndDwg& wnd, QWidget* parent = nullptr);
    ~CDlgShrImp() override;

    void SetShare(const CSbvShrInfo& share) { m_share = share; }
    // The checks of the first shared drawing against the window's drawing, and the staging of
    // what passes; false (nothing staged) when the drawings' scales differ or the user refuses
    // the scale question.
    bool StageShare();

    // The staged items stored on the layer chosen or made; false when the new layer could not
    // be stored.
    bool AddToProject();
    void ApplyFilter();

    const CRLogSet& GetLog() const { return m_log; }
    const QString& GetLayerId() const { return m_layerId; }
    bool IsAdded() const { return m_added; }
    QPushButton* GetButton(int id) const;
    QCheckBox* GetCheck(int id) const;
    QLineEdit* GetLayerEdit() const { return m_layerEdit; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void OnPickLayer();
    void OnNewLayer();
    // The staged items dropped unless added; the share bit given back.
    void Finish();
    void Repaint();

    QPointer<CRWndDwg> m_wnd;
    CSorbelDwg* m_dwg = nullptr;
    CSbvShrInfo m_share;
    CRLogSet m_log;
    QString m_layerId;
    std::unique_ptr<CRLayer> m_newLayer;
    bool m_added = false;
    bool m_started = false;
    bool m_finished = false;
    QCheckBox* m_showShare;
    QCheckBox* m_showOther;
    QLineEdit* m_layerEdit;
};

// The import of a share read from a file, on the window's drawing: the dialog shown modeless
// when something could be staged; none otherwise.
CDlgShrImp* ImportShare(const CSbvShrInfo& share, CRWndDwg& wnd);
