// A host for the measurement panels' tests: the current measurement and the page's
// measurements as the test sets them, and a record of every command and editor call.
#pragma once

#include "foundation/Var.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/records/BrkdnFlt.h"
#include "model/records/PnlBrkdn.h"
#include "model/records/Trace.h"
#include "panels/meas/MeasHost.h"

#include <QStringList>

#include <utility>
#include <vector>

// Answers the panels from plain public fields and records what they send, so a test can drive a
// panel without a drawing window. A test sets fields such as the current measurement, the page or
// the move tool flag, runs the panel code, then reads the lists that calls such as PostDwgCommand
// and SetPnlValue append to. Nothing here clears those lists, so they build up over a whole test.
// Measurements and the filter are held as raw pointers that the host does not own, so the test
// must keep them alive. Sent values are not written back to a measurement.
class MeasTestHost : public RCPnlMeasHost {
public:
    bool HasFrame() const override { return frame; }
    QString GetCurProjId() const override { return projId; }
    const CSbvDoxTko* GetCurTko() const override { return cur; }
    bool HasDwgWnd() const override { return dwgWnd; }
    std::vector<const CSbvDoxTko*> GetPageTkos() const override { return page; }
    std::vector<const CSbvDoxTko*> GetSelectedTkos() const override { return selected; }
    bool IsDoxListShown() const override { return doxListShown; }
    // The page's measurements, all offered to the filter panel.
    std::vector<RPnlBrkdnDox> GetFilterDoxels() const override
    {
        std::vector<RPnlBrkdnDox> out;
        for (const CSbvDoxTko* tko : page)
            out.push_back({tko->GetVals().CreatedBy, &tko->GetBrkdns(), true});
        return out;
    }
    void SetDoxFilter(const CSbvBrkdnFlt* f) override
    {
        filter = f;
        // Counts calls, not differences: setting the same filter twice, or null, counts each time.
        ++filterChanges;
    }
    int MarkMatching(const CSbvBrkdnFlt& f) override
    {
        int n = 0;
        // Only counts the page's matches; the measurements stay unmarked and the call is not
        // recorded.
        for (const CSbvDoxTko* tko : page)
            n += f.Match(*tko, false) ? 1 : 0;
        return n;
    }
    bool IsExtMoveActive() const override { return extMove; }

    void PostDwgCommand(int id) override { commands.push_back(id); }
    void FocusBack() override { ++focusBacks; }
    void SetAutoAssign(bool on) override { autoAssign.push_back(on); }
    void NotifyCtrlPanels(int event) override { events.push_back(event); }
    QString GetCurItemId() const override { return curItem; }
    void SetCurItem(const QString& itemId) override { curItem = itemId; }
    bool CanAssignDox() const override { return canAssign; }
    bool AssignTraceToSelection(const CRTrace& trace) override
    {
        assigned << trace.Desc;
        // Reports success whatever canAssign holds; that flag only answers CanAssignDox.
        return true;
    }
    bool SelectDox(const QString& id) override
    {
        // Recorded before the answer, so an id also lands here when selectable is false.
        selectedIds << id;
        return selectable;
    }
    void GotoDox(const QString& id) override { gotoIds << id; }
    void ApplyBrkdnValue(int catNumber, const QString& value) override { brkdns.emplace_back(catNumber, value); }
    void SetPnlValue(const QString& name, const CRVar& value, const QString& desc) override
    {
        // A value without text is recorded as its number, so a cleared check box gives "0", while
        // a list row's text "1" is kept as it is.
        values.emplace_back(name, value.GetStr().isEmpty() ? QString::number(value.GetDouble()) : value.GetStr());
        valueDescs << desc;
    }

    bool frame = true;
    bool dwgWnd = true;
    bool doxListShown = false;
    bool extMove = false;
    bool selectable = true;
    bool canAssign = false;
    QString curItem;
    QString projId;
    const CSbvDoxTko* cur = nullptr;
    std::vector<const CSbvDoxTko*> page;
    std::vector<const CSbvDoxTko*> selected;
    const CSbvBrkdnFlt* filter = nullptr;
    int filterChanges = 0;

    std::vector<int> commands;
    std::vector<bool> autoAssign;
    std::vector<int> events;
    int focusBacks = 0;
    QStringList assigned;
    QStringList selectedIds;
    QStringList gotoIds;
    std::vector<std::pair<int, QString>> brkdns;
    std::vector<std::pair<QString, QString>> values;
    QStringList valueDescs;  // beside values: the row description a list value came with
};
