// Extension instances: the values of one template's variables for one measurement, recomputed
// from the measurement's quantities point group by point group, with the stream form, copies,
// the status mark's place, the context-menu items and commands, and the movable base of the
// layout kinds. The kinds' own layouts are ExtInstKinds.h.
#pragma once

#include "foundation/Var.h"
#include "model/extensions/ExtListCols.h"
#include "foundation/Xlate.h"
#include "platform/wintypes.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

class CRFmlaNFactExtVal;
class CRStrmIn;
class CRStrmOut;
class CSbvExtInst;
class CSbvExtInstMvRt;
class CSbvExtInstRiser;
class CSbvExtStd;
class CSbvExtStdFmla;
class RDoxViewMap;

// A takeoff measurement as its extension instance reads it: point groups in drawing pixels,
// its quantities in its own length unit, its scale and the riser heights of its points.
class RExtMeas {
public:
    virtual ~RExtMeas();

    virtual int ExtGroupCount() const = 0;
    virtual std::vector<POINT> ExtGroupPts(int group) const = 0;
    // 0 for a cut-out, else an outline that adds area.
    virtual int ExtGroupKind(int group) const = 0;
    virtual RECT ExtBounds() const = 0;
    virtual int ExtTotalPts() const = 0;
    virtual int ExtCounted() const = 0;
    virtual double ExtArea() const = 0;
    virtual double ExtLength() const = 0;
    virtual double ExtPerimeter() const = 0;
    // One group's values; its counted points.
    virtual int ExtGroupQtys(int group, double& length, double& perimeter, double& area, int& uncounted) const = 0;
    // The first and second segment lengths.
    virtual double ExtSegLen(int which) const = 0;
    virtual int ExtLengthUom() const = 0;
    // Actual units per pixel.
    virtual double ExtXPerPix() const = 0;
    virtual double ExtYPerPix() const = 0;
    // The real distance between two points of the measurement.
    virtual double ExtScaledDist(POINT a, POINT b) const = 0;
    // The riser heights of every point, groups in order.
    virtual std::vector<double> ExtHeights() const = 0;
    // As far as both reach.
    virtual void ExtSetHeights(const std::vector<double>& heights) = 0;
};

// The value of one variable in an instance.
struct CSbvExtVal {
    int Uom = -1;
    // Evaluated for the last point group of this recalculation.
    int Computed = 0;
    // Being evaluated now: a formula that meets its own record again gets no value, so that a
    // circular reference ends.
    int Evaluating = 0;
    // The point group last evaluated (-1 none) and that group's own value of a formula
    // computed per group.
    int EvalGroup = -1;
    CRVar GroupValue;
    QString UomText;
    QString Text;
    CRVar Value;
};
using CSbvExtValMap = std::map<QString, std::unique_ptr<CSbvExtVal>>;

// One row of an instance's context-menu entries; rows with children are submenus.
struct RExtMenuItem {
    UINT Id = 0;
    QString Text;
    int Enabled = 1;
    int Checked = 0;
    std::vector<RExtMenuItem> Sub;
};
using RExtMenu = std::vector<RExtMenuItem>;

// The open riser-lengths window of an instance.
class RExtRiserDlg {
public:
    virtual ~RExtRiserDlg();
    // It was closed with OK.
    virtual bool WasOk() const = 0;
};

// What the move/rotate tool shows: the copy it edits and its button bar (window pixels).
struct RExtMoveView {
    enum Button : int { Move = 0, Rotate = 1, Cancel = 2, Ok = 3 };
    int BarShown = 0;
    RECT Buttons[4]{};
    int Active[4]{};
    int Dragging = 0;
    int Rotating = 0;
    POINT Centre{};
    POINT Cur{};
    int DpiX = 96;
};

// The move/rotate tool of a layout instance; the instance owns it while it runs.
class RExtMoveTool {
public:
    virtual ~RExtMoveTool();
    // The edited copy, drawn in place of the instance.
    virtual const CSbvExtInst* GetCopy() const = 0;
    virtual std::unique_ptr<CSbvExtInst> TakeCopy() = 0;
    virtual void RedrawArea() = 0;
    virtual RExtMoveView GetView() const = 0;
    virtual bool GetMarkRect(const RDoxViewMap& view, RECT& rect) const = 0;
};

// The windows the instance's commands open, given by the drawing window's editor.
class RExtInstHost {
public:
    virtual ~RExtInstHost();
    // The instance value dialog over the copy; true when it ended with OK.
    virtual bool EditValues(CSbvExtInst& copy) = 0;
    // The joist member counts or the roll row lengths.
    virtual void ShowDetails(CSbvExtInst& inst) = 0;
    virtual std::unique_ptr<RExtMoveTool> StartMoveTool(CSbvExtInstMvRt& inst) = 0;
    // The modeless riser window over the copy; none when it cannot open.
    virtual std::unique_ptr<RExtRiserDlg> OpenRiserDlg(CSbvExtInstRiser& copy) = 0;
    // A message with an OK button.
    virtual void ShowMessage(const QString& text) = 0;
    // The joist offset window over the value; true when it ended with OK.
    virtual bool AskJoistOffset(double& value) = 0;
};

// The extension commands of the measurement's context menu and keys.
namespace RExtCmd {
enum : UINT {
    EditValues = 32833,
    Move = 32839,
    MoveOk = 32840,
    MoveCancel = 32841,
    IncrSpace = 32842,
    IncrTab = 32843,
    IncrOne = 32844,
    Details = 32846,
    RiserOpen = 32847,
    RiserClosed = 32848,
};
}

// The status mark of an instance: its size in window pixels, 4 pixels right of and below the
// measurement's first point.
inline constexpr int kExtMarkSize = 19;

class CSbvExtInst {
public:
    virtual ~CSbvExtInst();
    CSbvExtInst(const CSbvExtInst&) = delete;
    CSbvExtInst& operator=(const CSbvExtInst&) = delete;

    virtual void Recalc() {}
    virtual bool IsSame(const CSbvExtInst& other) const;
    // An instance of the same class and template with no values.
    virtual std::unique_ptr<CSbvExtInst> NewEmpty() const = 0;
    // Into an instance of the same class: validity, measurement, values and the kind's results.
    virtual void CopyTo(CSbvExtInst& dst) const;
    std::unique_ptr<CSbvExtInst> Copy() const;
    // The status mark's rectangle (drawing pixels) and the kind's drawn elements.
    virtual bool GetMarkRect(const RDoxViewMap& view, RECT& rect, int flags) const;
    virtual void MoveBase(int dx, int dy) {}
    virtual POINT GetBase() const { return {0, 0}; }
    virtual void SetBase(int x, int y) {}
    virtual double GetAngle() const { return 0.0; }
    virtual void SetAngle(double degrees) {}
    virtual void AddMenuItems(RExtMenu& menu) const {}
    // 1 when the command was the instance's. A changed copy comes back in outNew for the
    // caller to put in place through an undoable change; outDone asks for a refresh.
    virtual int OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host);
    virtual void Offset(int dx, int dy) {}
    // Deletes every value, then reads the properties of the level.
    void ReadProps(CRStrmIn& in);
    virtual void ReadProp(CRStrmIn& in);
    virtual void WriteProps(CRStrmOut& out) const;
    // Writes what the instance keeps of the points back into them (the riser's heights).
    virtual void SyncToMeas(RExtMeas* meas = nullptr) {}
    virtual bool GetSummary(QString& text) const;
    virtual void Transform(const CRXlateList& list) {}
    // The move/rotate tool while it runs.
    virtual RExtMoveTool* GetMoveTool() const { return nullptr; }

    // Variables by exact name.
    bool FindVar(const QString& name, int* uom = nullptr, QString* uomText = nullptr) const;
    // False when there is no value.
    bool GetVarText(const QString& name, QString& text, CRVar& value) const;
    bool GetVarNum(const QString& name, double& value) const;
    void SetVar(const QString& name, const QString& text, const CRVar& value);
    void SetVarNum(const QString& name, const QString& text, double value);
    // The value as a text the template formats.
    void SetVarValue(const QString& name, const CRVar& value);
    bool GetVarValue(const QString& name, double* value, int* uom) const;
    // The value in the unit (-1: as it is); a variable without a value is evaluated from its
    // defaults; 0 when there is none.
    double GetVarInUnit(const QString& name, int unit) const;
    bool RemoveVar(const QString& name);
    void SetComputedVal(const QString& name, const QString& text, double value);
    CSbvExtVal* FindValueRec(const QString& name) const;
    const CSbvExtValMap& GetValues() const { return Values; }
    // A variable with a hide-if-variable whose value is zero.
    bool IsVarOff(const QString& name) const;
    // The values of another instance of the same template.
    void CopyValues(const CSbvExtInst& other);
    // The values of the variables that are list columns, for those the map lacks.
    void CollectListValues(CSbvExtListColValMap& out) const;

    void Attach(RExtMeas* meas) { Meas = meas; }
    RExtMeas* GetMeas() const { return Meas; }
    CSbvExtStd* GetStd() const;
    CSbvExtStdFmla* GetStdFmla() const;

    int Valid = 0;
    QString ExtID;

protected:
    explicit CSbvExtInst(const QString& extId) : ExtID(extId) {}

    RExtMeas* Meas = nullptr;  // not owned
    CSbvExtValMap Values;
};

class CSbvExtInstFmla : public CSbvExtInst {
public:
    explicit CSbvExtInstFmla(const CSbvExtStdFmla& std);

    void Recalc() override { RecalcFmla(); }
    std::unique_ptr<CSbvExtInst> NewEmpty() const override;
    void AddMenuItems(RExtMenu& menu) const override;
    int OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host) override;
    // The measurement's quantities, in the template's length unit.
    virtual void FeedMeasValues(CRFmlaNFactExtVal& nouns) const;

    // A recalculated copy with one variable set; none when the template has no such variable.
    std::unique_ptr<CSbvExtInst> CopyWithVar(const QString& name, const CRVar& value, const QString& text) const;
    // A recalculated copy with every number variable of the key stepped by one; none when no
    // variable has the key.
    std::unique_ptr<CSbvExtInst> IncrementVars(int key) const;
    // The other's per-page numbers added to these; true when one changed.
    bool AddNumValues(const CSbvExtInst& other);
    void ClearPageValues();

protected:
    explicit CSbvExtInstFmla(const QString& extId) : CSbvExtInst(extId) {}
    // The formulas over the groups; every kind ends its recalculation with it.
    void RecalcFmla();
};

// The layout kinds: a base point and an angle the user moves and turns.
class CSbvExtInstMvRt : public CSbvExtInstFmla {
public:
    static constexpr LONG kUnset = LONG(-2147483647 - 1);

    ~CSbvExtInstMvRt() override;

    bool IsSame(const CSbvExtInst& other) const override;
    void CopyTo(CSbvExtInst& dst) const override;
    void MoveBase(int dx, int dy) override;
    POINT GetBase() const override { return Base; }
    void SetBase(int x, int y) override { Base = {x, y}; }
    double GetAngle() const override { return Angle; }
    void SetAngle(double degrees) override;
    void AddMenuItems(RExtMenu& menu) const override;
    int OnMenuCmd(UINT id, std::unique_ptr<CSbvExtInst>& outNew, int& outDone, RExtInstHost& host) override;
    void Offset(int dx, int dy) override;
    void ReadProp(CRStrmIn& in) override;
    void WriteProps(CRStrmOut& out) const override;
    void Transform(const CRXlateList& list) override;
    bool GetMarkRect(const RDoxViewMap& view, RECT& rect, int flags) const override;
    RExtMoveTool* GetMoveTool() const override { return MvMgr.get(); }

    // "Edit Extension Values..." and the move caption.
    void AddMoveMenuItems(std::vector<RExtMenuItem>& items) const;
    virtual QString GetComputedName(int index) const = 0;
    void SetComputed(int index, const QString& text, double value);
    bool IsBaseSet() const { return Base.x != kUnset || Base.y != kUnset; }
    // The tool ends: its copy (recalculated) or nothing.
    void EndMoveTool(bool keep, std::unique_ptr<CSbvExtInst>& outNew);

    POINT DfltBase{};
    POINT Base{kUnset, kUnset};
    double Angle = 0.0;
    QString MoveCaption = QStringLiteral("Move/Rotate Layout...");

protected:
    explicit CSbvExtInstMvRt(const CSbvExtStdFmla& std);
    explicit CSbvExtInstMvRt(const QString& extId) : CSbvExtInstFmla(extId) { Valid = 1; }
    // The rectangle of the kind's own elements (drawing pixels); false for none.
    virtual bool GetLayoutRect(RECT& rect) const { return false; }
    // The tool started, and ended either way.
    virtual void OnMoveStart() {}
    virtual void OnMoveEnd() {}

    std::unique_ptr<RExtMoveTool> MvMgr;
};
