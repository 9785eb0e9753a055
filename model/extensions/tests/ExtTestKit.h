// What the extension tests share: templates put in the manager through an in-memory store, a
// window-less host for the instances' commands, and values read back.
#pragma once

#include "foundation/DoxViewMap.h"
#include "foundation/StrmTxt.h"
#include "model/extensions/ExtInstKinds.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/tests/MemExtStore.h"
#include "model/extensions/tests/TestMeas.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// The manager's copy of the template, stored under its ID.
template <class Std>
Std& AddTemplate(const Std& std)
{
    // AddStd returns the index of the stored template, or -1 when it refuses one, for example
    // because the ID is taken. The index is used as it is, so the ID must be free. The cast holds
    // because the stored copy has the type of the argument.
    CSbvExtMgr& mgr = CSbvExtMgr::Get();
    return static_cast<Std&>(*mgr.GetStd(mgr.AddStd(std)));
}

// The reference is to the item the template now owns, so a caller can go on setting it, as with
// ProjDflt, for as long as the template has the item.
inline CSbvExtStdItem& AddNum(CSbvExtStdFmla& std, const QString& name, const QString& dflt, int dec = 2)
{
    auto item = std::make_unique<CSbvExtStdItemNum>();
    item->Name = name;
    item->Dflt = dflt;
    item->Dec = dec;
    return std.AddItem(std::move(item));
}

inline CSbvExtStdItemFmla& AddFmla(CSbvExtStdFmla& std, const QString& name, const QString& fmla, int dec = 2)
{
    auto item = std::make_unique<CSbvExtStdItemFmla>();
    item->Name = name;
    item->Fmla = fmla;
    item->Dec = dec;
    return static_cast<CSbvExtStdItemFmla&>(std.AddItem(std::move(item)));
}

// The built-in variable's default.
inline void SetDflt(CSbvExtStdFmla& std, const QString& name, const QString& dflt)
{
    // The name may be missing: both casts then give null and nothing is changed, so a misspelled
    // name shows only in the values a test gets.
    CSbvExtStdItem* item = std.FindItem(name);
    if (auto* num = dynamic_cast<CSbvExtStdItemNum*>(item))
        num->Dflt = dflt;
    else if (auto* cmb = dynamic_cast<CSbvExtStdItemCmb*>(item))
        cmb->Dflt = dflt;
}

// An instance of the stored template on the measurement, recalculated.
template <class Inst>
std::unique_ptr<Inst> MakeInst(const QString& id, RExtMeas& meas)
{
    std::unique_ptr<CSbvExtInst> made = CSbvExtMgr::Get().CreateInst(id);
    auto* typed = dynamic_cast<Inst*>(made.get());
    if (!typed)
        return nullptr;
    // Ownership moves only after the cast has succeeded. If the type is wrong, the first pointer
    // still owns the instance and deletes it on return.
    made.release();
    std::unique_ptr<Inst> inst(typed);
    // Recalc works on the attached measurement, so this comes first. The instance refers to the
    // caller's measurement, which has to outlive it.
    inst->Attach(&meas);
    inst->Recalc();
    return inst;
}

// -1 stands for a name without a value, so a test can't use it for a variable whose real value is
// -1.
inline double Num(const CSbvExtInst& inst, const QString& name)
{
    double value = -1.0;
    return inst.GetVarNum(name, value) ? value : -1.0;
}

inline QString Text(const CSbvExtInst& inst, const QString& name)
{
    QString text;
    CRVar value;
    return inst.GetVarText(name, text, value) ? text : QStringLiteral("<none>");
}

// The instance's stream properties as text, inside an "ExtInst" object.
inline QByteArray StreamText(const CSbvExtInst& inst)
{
    CRStrmStrOut out;
    out.BeginObject(QStringLiteral("ExtInst"));
    inst.WriteProps(out);
    out.EndObject();
    return out.GetBuffer();
}

inline void ReadStreamText(CSbvExtInst& inst, const QByteArray& text)
{
    // Next moves onto the outer object that StreamText writes. Only the properties are read: the
    // caller has to call Recalc for the results that follow from them.
    CRStrmStrIn in(text);
    if (in.Next() && in.IsObject())
        inst.ReadProps(in);
}

// The windows the commands would open, answered from the test.
class RTestExtHost : public RExtInstHost {
public:
    bool EditValues(CSbvExtInst& copy) override
    {
        ++edits;
        if (editValue)
            copy.SetVarNum(editName, QString::number(*editValue), *editValue);
        // The answer is separate from the change, so a test can say OK and leave the copy as it
        // was.
        return editOk;
    }
    void ShowDetails(CSbvExtInst&) override { ++details; }
    std::unique_ptr<RExtMoveTool> StartMoveTool(CSbvExtInstMvRt& inst) override;
    std::unique_ptr<RExtRiserDlg> OpenRiserDlg(CSbvExtInstRiser& copy) override;
    void ShowMessage(const QString& text) override { messages.append(text); }
    bool AskJoistOffset(double& value) override
    {
        // The offered value is noted before it is overwritten, which lets a test check what the
        // user would have seen. No offset set means the question was cancelled.
        asked.push_back(value);
        if (!offset)
            return false;
        value = *offset;
        return true;
    }

    int edits = 0;
    int details = 0;
    bool editOk = true;
    QString editName;
    std::optional<double> editValue;
    std::optional<double> offset;
    std::vector<double> asked;
    QStringList messages;
    bool riserOk = false;
    // Both pointers only look at copies owned elsewhere and aren't cleared when those are gone, so
    // they are good only while the window or tool is open.
    CSbvExtInstRiser* riserCopy = nullptr;
    CSbvExtInst* moveCopy = nullptr;
};

// A move tool that edits its copy as the test says.
class RTestMoveTool : public RExtMoveTool {
public:
    explicit RTestMoveTool(CSbvExtInstMvRt& inst) : m_copy(inst.Copy()) {}
    const CSbvExtInst* GetCopy() const override { return m_copy.get(); }
    // The caller becomes the owner and the tool is left empty: GetCopy gives null after this.
    std::unique_ptr<CSbvExtInst> TakeCopy() override { return std::move(m_copy); }
    void RedrawArea() override { ++redraws; }
    RExtMoveView GetView() const override { return {}; }
    bool GetMarkRect(const RDoxViewMap&, RECT&) const override { return false; }
    CSbvExtInst* Copy() const { return m_copy.get(); }

    int redraws = 0;

private:
    std::unique_ptr<CSbvExtInst> m_copy;
};

class RTestRiserDlg : public RExtRiserDlg {
public:
    // The flag is kept by reference so that it can change while the window is open. The host that
    // holds it must therefore outlive the window, and a temporary must not be passed.
    explicit RTestRiserDlg(const bool& ok) : m_ok(ok) {}
    bool WasOk() const override { return m_ok; }

private:
    const bool& m_ok;
};

inline std::unique_ptr<RExtMoveTool> RTestExtHost::StartMoveTool(CSbvExtInstMvRt& inst)
{
    auto tool = std::make_unique<RTestMoveTool>(inst);
    // The pointer is taken here because the caller gets the tool as its base class, which offers
    // the copy only as const.
    moveCopy = tool->Copy();
    return tool;
}

inline std::unique_ptr<RExtRiserDlg> RTestExtHost::OpenRiserDlg(CSbvExtInstRiser& copy)
{
    riserCopy = &copy;
    return std::make_unique<RTestRiserDlg>(riserOk);
}
