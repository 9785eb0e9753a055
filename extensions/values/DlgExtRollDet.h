// "Roll Lengths by Row": a roll layout's pieces by run of equal rows and segment.
#pragma once

#include "extensions/values/DlgExtDetBase.h"

class CSbvExtInstRoll;

class CDlgExtRollDet : public CDlgExtDetBase {
public:
    CDlgExtRollDet(const CSbvExtInstRoll& inst, QWidget* parent);

protected:
    std::unique_ptr<RExtDetList> MakeList() const override;
    std::vector<std::unique_ptr<RExtDetRow>> MakeRows() const override;
    void CopyToClipboard() const override;

private:
    const CSbvExtInstRoll& m_inst;
};

// The joist counts or roll rows of the instance; nothing for another kind.
void ShowExtDetails(const class CSbvExtInst& inst, QWidget* parent);
