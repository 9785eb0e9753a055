// The values of several measurements that use one template, edited together: a variable whose
// values differ shows "<various>" until the user enters one.
#pragma once

#include "extensions/values/DlgExtItemVal.h"
#include "model/extensions/ExtValNouns.h"

#include <memory>
#include <vector>

class CSbvDox;
class CSbvExtInst;

// "%d Measurement(s)", with " and %d Annotation(s)" when there are annotations; only the
// annotations without measurements.
QString DoxCountText(int measurements, int annotations);

class CDlgExtInstMult : public CDlgExtItemVal {
public:
    explicit CDlgExtInstMult(QWidget* parent);
    ~CDlgExtInstMult() override;

    // Takes the measurements of the first template among the selection, asks about the rest,
    // fills the map and runs the dialog; true when the user pressed OK.
    bool LoadSel(const std::vector<const CSbvDox*>& selection, CSbvExtVarDataMap& map);
    const QString& GetStdId() const { return m_stdId; }
    void BuildRows(bool keepFocus) override;

protected:
    void OnOpen() override;

private:
    std::vector<const CSbvExtInst*> m_insts;  // not owned
    CSbvExtVarDataMap* m_pMap = nullptr;      // not owned
    QString m_stdId;
};
