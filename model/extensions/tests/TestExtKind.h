// A template kind for the tests of template rows and transfers: one setting of its own in
// the variable block, instances that keep a count, made by the extension manager from its
// kind name while the scope lives.
#pragma once

#include "model/extensions/SbvExtInst.h"
#include "foundation/Strm.h"

// An instance that keeps one number, the count it was given.
class RTestExtInst : public CSbvExtInst {
public:
    void Recalc() override {}
    std::unique_ptr<CSbvExtInst> Copy() const override { return std::make_unique<RTestExtInst>(*this); }
    void ReadProps(CRStrmIn& in) override
    {
        while (in.Next()) {
            if (!in.IsObject() && in.GetName() == QLatin1String("Count"))
                Count = in.GetInt();
        }
    }
    void WriteProps(CRStrmOut& out) const override { out.WriteInt(QStringLiteral("Count"), Count); }
    bool GetVarText(const QString&, QString&, CRVar&) const override { return false; }
    void SetVarValue(const QString&, const CRVar&) override {}
    bool GetVarUom(const QString&, int&, QString*) const override { return false; }
    bool HasVar(const QString&) const override { return false; }
    void CopyValues(const CSbvExtInst& other) override { Count = static_cast<const RTestExtInst&>(other).Count; }

    int Count = 0;
};

class RTestExtStd : public CSbvExtStd {
public:
    RTestExtStd() { Base = QStringLiteral("TestKind"); }

    std::unique_ptr<CSbvExtInst> NewInst() const override
    {
        auto inst = std::make_unique<RTestExtInst>();
        inst->StdID = ID;
        return inst;
    }
    int GetVarCount() const override { return 0; }
    bool FindVar(const QString&, bool, int*) const override { return false; }
    CSbvExtVarInfo GetVarInfo(int) const override { return {}; }
    void WriteVars(CRStrmOut& out) const override
    {
        out.WriteInt(QStringLiteral("Spacing"), Spacing);
        CSbvExtStd::WriteVars(out);
    }
    bool ReadVarProp(CRStrmIn& in) override
    {
        if (!in.IsObject() && in.GetName() == QLatin1String("Spacing")) {
            Spacing = in.GetInt();
            return true;
        }
        return CSbvExtStd::ReadVarProp(in);
    }

    int Spacing = 0;
};

class RTestExtKind {
public:
    RTestExtKind()
    {
        CSbvExtMgr::RegisterKind(QStringLiteral("TestKind"), [] { return std::make_unique<RTestExtStd>(); });
    }
    ~RTestExtKind()
    {
        CSbvExtMgr::RegisterKind(QStringLiteral("TestKind"), nullptr);
        CSbvExtMgr::Get().Clear();
    }
    RTestExtKind(const RTestExtKind&) = delete;
    RTestExtKind& operator=(const RTestExtKind&) = delete;
};
