// Quick takeoff: a sub-editor shared by the editors of every drawing window that fills a
// control-panel field by measuring. In a measuring kind the user clicks a scratch measurement
// (never stored) whose quantity goes back to the field as it grows; in the pick kind the user
// clicks a measurement or dimension annotation and picks one of its quantities. Each result
// reaches the field through the message CRWndDwg::MsgPanes of the active drawing window.
#pragma once

#include "editing/editor/DoxEdMgr.h"

#include <QString>

#include <memory>

class CSbvDoxTko;

class CSbvQckTkoMgr : public CSbvDoxEdMgr {
public:
    enum Kind : int { KindPick = 0, KindArea = 1, KindCount = 2, KindLength = 3, KindPerimeter = 4 };
    // The codes of CRWndDwg::MsgPanes: end without a value, take the result, the result changed.
    enum : int { CodeCancel = 37, CodeDone = 38, CodeChanged = 39 };

    // The field that asked (not owned) and the kind of quantity.
    CSbvQckTkoMgr(void* field, int kind);
    ~CSbvQckTkoMgr() override;

    // Installs itself in every drawing window's editor, and takes itself away.
    void Start() override;
    void End() override;
    int GetCursorId() override;
    bool IsShared() const override { return true; }
    void Draw(CRGdipGraphics& g, const RDoxViewMap& view, int flags, const RECT& clip) override;
    bool OnCommand(UINT id) override;
    bool GetCmdState(UINT id, bool& enabled, bool& checked) override;
    void OnKillFocus(QWidget* gainer) override;
    // The scratch measurement belongs to the drawing it was begun on: another one ends the
    // takeoff without a value.
    void OnDwgChanged(CSbvDoxEd& editor) override;
    // The first release binds it to that window's editor; releases in other windows are
    // ignored from then on.
    void OnLButtonUp(POINT dwg, CSbvDoxEd& editor) override;

    int GetQtyKind() const { return m_kind; }
    // The last quantity, formatted.
    const QString& GetResult() const { return m_result; }
    const CSbvDoxTko* GetScratch() const { return m_scratch.get(); }
    bool IsNewGroup() const { return m_newGroup != 0; }

private:
    void Post(int code);
    void InvalidateScratch();
    void CreateScratch();
    void AddPoint(POINT dwg);
    void UpdateResult();
    void RubberFromLast(bool dotted);
    void PickQuantity(POINT dwg);

    int m_kind;
    int m_newGroup = 0;
    int m_busy = 0;
    QString m_result;
    void* m_field;  // not owned
    std::unique_ptr<CSbvDoxTko> m_scratch;
};
