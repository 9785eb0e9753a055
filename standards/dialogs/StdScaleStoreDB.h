// The standard scales of the program's standards database, behind the standards editing lock.
#pragma once

#include "standards/dialogs/StdScaleStore.h"

class CStdScaleStoreDB : public RStdScaleStore {
public:
    QStringList ListStdScaleDescs() override;
    bool LoadStdScale(const QString& desc, CRScale& scale, std::unique_ptr<CRDataRec>* row) override;
    bool AddStdScale(const CRScale& scale, QString& message) override;
    bool UpdateStdScale(const CRScale& scale, const CRDataRec* earlier, QString& message) override;
    bool DeleteStdScale(const QString& desc, QString& message) override;
    bool MayEditStdScales() override;
};
