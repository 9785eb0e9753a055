// A formula extension template for tests: variables of the given types and multi-page modes,
// number values kept per instance, formula variables evaluated over the nouns handed in.
#pragma once

#include "model/extensions/SbvExtInst.h"

#include <map>

class RTestFmlaStd : public CSbvExtStdFmla {
public:
    explicit RTestFmlaStd(const QString& id);

    std::unique_ptr<CSbvExtInst> NewInst() const override;
    int GetVarCount() const override { return int(Items.size()); }
    bool FindVar(const QString& name, bool withHidden, int* index) const override;
    CSbvExtVarInfo GetVarInfo(int index) const override;
    bool EvalVar(int index, QString& error, CRVar& value, CRFmlaNounFactory& nouns) const override;
    bool DefaultToValue(int index, const QString& text, CRVar& value) const override;

    CSbvExtStdItem& AddVar(const QString& name, int type, int mode, const QString& fmla = {});
};

class RTestFmlaInst : public CSbvExtInst {
public:
    void Recalc() override;
    std::unique_ptr<CSbvExtInst> Copy() const override;
    void ReadProps(CRStrmIn& in) override;
    void WriteProps(CRStrmOut& out) const override;
    bool GetVarText(const QString& name, QString& text, CRVar& value) const override;
    void SetVarValue(const QString& name, const CRVar& value) override;
    bool GetVarUom(const QString& name, int& uom, QString* uomText) const override;
    bool HasVar(const QString& name) const override;
    void CopyValues(const CSbvExtInst& other) override;

    std::map<QString, double> Values;
};

// Registers the template with the extension manager for the test's lifetime.
class RTestStdScope {
public:
    explicit RTestStdScope(std::unique_ptr<RTestFmlaStd> std);
    ~RTestStdScope();
    RTestFmlaStd* operator->() const { return m_std; }

private:
    RTestFmlaStd* m_std;
};
