// "Joist Count by Length": a joist layout's members by whole-foot length, after the total.
#pragma once

#include "extensions/values/DlgExtDetBase.h"

class CSbvExtInstJoist;

class CDlgExtJoistDet : public CDlgExtDetBase {
public:
    CDlgExtJoistDet(const CSbvExtInstJoist& inst, QWidget* parent);

protected:
    QList<QStringList> MakeRows() const override;
    void CopyToClipboard() const override;

private:
    const CSbvExtInstJoist& m_inst;
};
