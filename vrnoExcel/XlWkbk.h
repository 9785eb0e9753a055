// The state of each open workbook: its current project, the mapping of the project numbers of
// its formulas, and the values its functions computed; kept in the workbook's sheet
// "VeltranoData" or, without it, in workbook names.
#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class CSbvDoxTko;
#include <vector>

class CVrnoXlProj {
public:
    explicit CVrnoXlProj(const QString& number) : m_number(number) {}
    // A stored GUID wins; else the number is taken as the project ID.
    void Load(bool fromFunction);
    bool ResolveByNumber();
    bool ResolveByGuid();
    // Writes the mapping to the workbook store, once, when valid.
    void Save();
    // The project the user chose for the number: valid and not saved yet.
    void Choose(const QString& desc, const QString& guid, const QString& projId);

    bool IsValid() const { return m_valid; }
    const QString& Number() const { return m_number; }
    const QString& ProjId() const { return m_projId; }
    const QString& Guid() const { return m_guid; }

private:
    bool m_valid = false;
    bool m_saved = false;
    QString m_desc;
    QString m_guid;
    QString m_projId;
    QString m_number;
};

class CVrnoXlWkbk {
public:
    explicit CVrnoXlWkbk(const QString& name) : m_name(name) {}
    const QString& Name() const { return m_name; }
    const QString& CurrProjId() const { return m_currProjId; }
    void LoadCurrProj(bool fromFunction);
    void SetCurrProjId(const QString& id) { m_currProjId = id; }
    void ClearCache()
    {
        m_cache.clear();
        m_tkos.reset();
    }
    // The mapping of the project number before the first '.' of the argument; none without '.'.
    CVrnoXlProj* GetProj(const QString& argument, bool fromFunction);
    CVrnoXlProj* FindProj(const QString& number);
    // The project ID the number stands for; false when the number has no mapping.
    bool GetProjId(const QString& number, QString& id);

    bool Cached(const QString& key, double& value) const;
    void Cache(const QString& key, double value) { m_cache.insert(key, value); }

private:
    QString m_name;
    QString m_currProjId;
    QHash<QString, double> m_cache;
    std::vector<std::unique_ptr<CVrnoXlProj>> m_projs;

public:
    // The current project's takeoff measurements by bid code, loaded once until ClearCache.
    using RTkoGroups = QHash<QString, std::vector<std::shared_ptr<CSbvDoxTko>>>;
    const RTkoGroups& TkosByBidCode();

private:
    std::unique_ptr<RTkoGroups> m_tkos;
};

class CVrnoXlWkbkList {
public:
    static CVrnoXlWkbkList& Get();
    static void Free();
    // The calling workbook's state, made on first use; null without a workbook name.
    CVrnoXlWkbk* GetWkbk(bool fromFunction);
    // The active workbook's caches emptied, when it has a state.
    void Refresh();

    bool WksQty(const QString& argument, double& value, QString& message);
    bool BidQty(const QString& bidCode, double& value, QString& message);
    // A description data type gives the group's descriptions as text (never cached).
    bool MeasBidQty(const QString& bidCode, const QString& dataType, double& value, std::optional<QString>& text,
                    QString& message);
    bool MeasQty(const QString& argument, const QString& dataType, double& value, QString& message);
    // Asks the main program to show what the formula's first call of a function of the add-in
    // reads; false with the message (maybe empty) when there is nothing to show.
    bool DrillDown(const QString& formula, QString& message);
    // The user's choice of the active workbook's current project; true when it changed.
    bool SelectProject();
    // Points the project number of the formula's first call at a project the user chooses;
    // false with the message (maybe empty) otherwise.
    bool FindLostProj(const QString& formula, QString& message);

private:
    // The calling workbook and the valid mapping of the argument's project number, with the
    // number after the '.'; none (and the message when the mapping is not valid) else.
    CVrnoXlProj* MappedProj(const QString& argument, CVrnoXlWkbk*& wkbk, QString& number, QString& message);

    // The active workbook and the kind of the formula's first call with its first argument;
    // 0 (with the message when the workbook has a state) when there is none.
    int FormulaCall(const QString& formula, CVrnoXlWkbk*& wkbk, QString& first, QString& message);

    std::vector<std::unique_ptr<CVrnoXlWkbk>> m_wkbks;
};

// The workbook store.
bool XlStoreRead(const QString& key, QString& value, bool fromFunction);
// From commands only. Into the sheet (the result is then false, as it always was) or, without
// the sheet, as a workbook name (true).
bool XlStoreWrite(const QString& key, const QString& value);
QString MakeCellRef(const QString& sheet, int row, int column);
bool GetCallerWkbkName(bool fromFunction, QString& name);

// The first call of a function of the add-in in a formula from the cursor on, with its quoted
// text arguments: 0 none, 1 VrnoBidQty, 2 VrnoMeasBidQty, 3 VrnoMeasQty, 4 VRnoWksQty. The
// cursor moves behind the call.
int ScanFormulaCall(const QString& formula, int& cursor, QString& first, QString& second);
