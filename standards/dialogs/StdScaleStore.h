// The standard scales of the standards database as the scale dialogs use them.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class CRDataRec;
class CRScale;

class RStdScaleStore {
public:
    virtual ~RStdScaleStore();
    // Descriptions in the order the setting "ScaleUseImpMet" asks.
    virtual QStringList ListStdScaleDescs() = 0;
    // Unlocked; false when no scale has the description. The row, when asked, is the earlier
    // row a later update compares with (none when the store keeps no rows).
    virtual bool LoadStdScale(const QString& desc, CRScale& scale, std::unique_ptr<CRDataRec>* row) = 0;
    // Writes fail with the store's message for the caller to show.
    virtual bool AddStdScale(const CRScale& scale, QString& message) = 0;
    virtual bool UpdateStdScale(const CRScale& scale, const CRDataRec* earlier, QString& message) = 0;
    virtual bool DeleteStdScale(const QString& desc, QString& message) = 0;
    // Whether the standards editing lock lets standard scales be added, changed and deleted.
    virtual bool MayEditStdScales() = 0;
};
