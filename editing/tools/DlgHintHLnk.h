// "Set Drawing Link Destination": the modeless hint shown after a new drawing link was placed.
// The user goes to the target drawing and view and sets it; the hint stores its copy of the
// link with that target, and can place a link back on the target drawing.
#pragma once

#include "editing/tools/MsMgrXPick.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class CRWndDwgLt;
class CSbvDoxAnoHLnk;
class CSbvMsMgrXHLnk;
class QCheckBox;
class QLabel;
class QPushButton;

class CDlgHintHLnk : public QDialog, public RHLnkPick {
public:
    enum : int { IdSetDest = 1, IdGoBack = 1109, IdLinkBack = 1110, IdText = 1125 };

    // Opens over the window with a copy of the link; the hint deletes itself once it ends.
    static CDlgHintHLnk* Begin(CRWndDwgLt& wnd, const CSbvDoxAnoHLnk& link);
    ~CDlgHintHLnk() override;

    // "Set Destination": the drawing and view the window shows now.
    void SetDestination();
    // The point of the link back, clicked in the window (window pixels).
    void PlaceBackLink(POINT wnd) override;
    void done(int result) override;

    QPushButton* GetSetButton() const { return m_set; }
    QCheckBox* GetGoBackBox() const { return m_goBack; }
    QCheckBox* GetLinkBackBox() const { return m_linkBack; }
    QLabel* GetText() const { return m_text; }

private:
    CDlgHintHLnk(CRWndDwgLt& wnd, const CSbvDoxAnoHLnk& link);
    // The link gets a new ID, the description of the target drawing and the target, and is
    // stored; false (told) when it could not be.
    bool SetLinkTarget(const QString& dwgId, const QString& view);
    void Finish();
    void GoBackIfAsked();
    void EndLinkBackTool();
    // The open-dialog bit of the hint, set while it is on the screen.
    void SetDlgBit(bool set);

    QPointer<CRWndDwgLt> m_wnd;
    std::unique_ptr<CSbvDoxAnoHLnk> m_link;
    QString m_startDwg;
    QString m_startView;
    // The tool that waits for the point of the link back (the window's); none before.
    CSbvMsMgrXHLnk* m_tool = nullptr;
    bool m_ended = false;
    bool m_dlgBit = false;
    QLabel* m_text;
    QPushButton* m_set;
    QCheckBox* m_goBack;
    QCheckBox* m_linkBack;
};
