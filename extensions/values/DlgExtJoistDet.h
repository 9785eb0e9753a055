// "Joist Count by Length": a joist layout's members by whole-foot length, after the total.
#pragma once

#include "extensions/values/DlgExtDetBase.h"

class CSbvExtInstJoist;

class CDlgExtJoistDet : public CDlgExtDetBase {
public:
    CDlgExtJoistDet(const CSbvExtInstJoist& inst, QWidget* parent);

protected:
    std::unique_ptr<RExtDetList> MakeList() const override;
    std::vector<std::unique_ptr<RExtDetRow>> MakeRows() const override;
    void CopyToClipboard() const override;

private:
    const CSbvExtInstJoist& m_inst;
};
