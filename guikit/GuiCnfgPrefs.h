// The element-state store over the application's settings: keys are value names under the
// preferences key.
#pragma once

#include "guikit/GuiCnfg.h"

class CRGuiCnfgPrefs : public CRGuiCnfg {
public:

    bool ReadStr(const QString& key, QString& out) override;
    int FindFirstValue(const QString& prefix, const RKwdEntry* table, QString& out) override;
    void WriteStr(const QString& key, const QString& text) override;
};
