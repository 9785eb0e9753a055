// The rows of the measurement summary panel: the shown measurements of the current page totalled
// per trace and first data type, each group expandable into its measurements, following the
// current measurement while synchronised.
#pragma once

#include "guikit/GuiList.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class CRGuiBtnTrans;
class CRTrace;
class CSbvDoxTko;

class CDoxSumGroup {
public:
    CDoxSumGroup(const CRTrace& trace, const QString& key);
    ~CDoxSumGroup();

    // After the last member whose display description is not greater (bytes); the first member
    // gives the unit.
    void AddMember(const CSbvDoxTko& tko);
    bool HasMember(const QString& id) const { return MemberMap.contains(id); }

    double Total = 0.0;
    QString Key;
    QString Unit;
    std::unique_ptr<CRTrace> Trace;
    std::vector<const CSbvDoxTko*> Members;  // not owned
    QHash<QString, const CSbvDoxTko*> MemberMap;
};

// "description<tab>first data type name".
QString MakeDoxSumKey(const CRTrace& trace);
// The measurements that have a trace, grouped by key, groups in byte order of their keys.
std::vector<std::unique_ptr<CDoxSumGroup>> GroupDoxSum(const std::vector<const CSbvDoxTko*>& tkos);

class CRGuiLRowDox : public CRGuiCont {
public:
    enum : int { CmdExpand = 22, CmdAddPoints = 100, CmdAddDiscPoints = 101 };

    // A group row.
    explicit CRGuiLRowDox(CDoxSumGroup* group);
    // A measurement row of a group.
    CRGuiLRowDox(const CSbvDoxTko& tko, const CDoxSumGroup& group, bool current);
    ~CRGuiLRowDox() override;

    void Paint(const RECT& clip) override;
    void SetSize(int width, int height) override;
    int OnNotify(int code, RGuiArg arg) override;
    bool OnMouse(int type, int flags, int x, int y) override;
    bool GetToolTipText(int x, int y, QString& text) override;

    bool IsGroup() const { return m_pGroup != nullptr; }
    // Inserts or removes the member rows after a group row; setting the state it has does nothing.
    void SetExpanded(bool on);
    bool IsExpanded() const { return m_bExpanded != 0; }

    QString m_strDesc;
    QString m_strQty;
    QString m_strUnit;
    QString m_strID;
    double m_dQty = 0.0;
    std::int32_t m_bCurrent = 0;
    CDoxSumGroup* m_pGroup = nullptr;  // owned by the list

private:
    CRGuiBtnTrans* ExpandButton() const;
    void ShowMeasMenu(const POINT* pt);

    std::int32_t m_bExpanded = 0;
};

class CRGuiListDoxSum : public CRGuiListMC {
public:
    CRGuiListDoxSum();
    ~CRGuiListDoxSum() override;

    // Rebuilds the groups and their collapsed rows from the host's page measurements; bit 0
    // keeps the expanded groups (by key) unless synchronised.
    void LoadGroups(int flags, bool sync);
    // Expands exactly the group of the current measurement and scrolls to its row; true when
    // a row changed.
    bool Sync();
    // The row of a group by key, or of a measurement by ID; null when none shows it.
    CRGuiLRowDox* FindGroupRow(const QString& key) const;
    CRGuiLRowDox* FindDoxRow(const QString& id) const;
    const std::vector<std::unique_ptr<CDoxSumGroup>>& Groups() const { return m_groups; }

private:
    std::vector<std::unique_ptr<CDoxSumGroup>> m_groups;
};

// The ID of the host's current measurement; empty when none.
QString CurTkoId();
