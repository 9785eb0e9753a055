// The element-state store over the settings: keys are value names under the preferences key.
#pragma once

#include "guikit/GuiCnfg.h"

class CRPrefs;

class CRGuiCnfgPrefs : public CRGuiCnfg {
public:
    explicit CRGuiCnfgPrefs(CRPrefs& prefs) : m_prefs(prefs) {}

    bool ReadStr(const QString& key, QString& out) override;
    int FindFirstValue(const QString& prefix, const RKwdEntry* table, QString& out) override;
    void WriteStr(const QString& key, const QString& text) override;

private:
    CRPrefs& m_prefs;
};
