// Property actions of takeoff measurements: description and label, trace, a work-breakdown
// value, extension values, flips, rotations and point order, not-to-scale lengths, and the
// assignment to the current worksheet item. Each
// changes one doxel; the base carries the change to the working doxel or the selection.
#pragma once

#include "editing/editor/SbvDoxAct.h"
#include "model/doxels/SbvDoxUpd.h"
#include "platform/wintypes.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class CRFont;
class CRTrace;
class CRTraceDSrc;
class CRTraceTko;
class CSbvDoxTko;
class CSbvExtInst;

class CSbvDoxActTkoDesc : public CSbvDoxAct {
public:
    // With several measurements: no font, no position, colour flag cleared.
    CSbvDoxActTkoDesc(CSbvDoxEd* editor, const QString& text, const CRFont* font, int x, int y, bool hasPos,
                      COLORREF color, bool withColor = true);
    ~CSbvDoxActTkoDesc() override;
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    int m_withColor;
    int m_hasPos;
    bool m_posWasSet = false;
    COLORREF m_color;
    COLORREF m_oldColor = 0;
    POINT m_pos;
    POINT m_oldPos{-1, -1};
    QString m_text;
    QString m_oldText;
    std::unique_ptr<CRFont> m_font;
    std::unique_ptr<CRFont> m_oldFont;
    std::map<QString, QString> m_oldTexts;
};

class CSbvDoxActTkoTrace : public CSbvDoxAct {
public:
    // Freeze mode 0 sets the trace freeze, 1 clears it, 2 leaves it.
    CSbvDoxActTkoTrace(CSbvDoxEd* editor, const CRTrace& trace, int freezeMode);
    ~CSbvDoxActTkoTrace() override;
    void Do() override;
    void Undo() override;
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    int m_freezeMode;
    std::unique_ptr<CRTrace> m_trace;
    std::unique_ptr<CRTraceTko> m_old;  // the working doxel's
    std::map<QString, std::unique_ptr<CRTraceTko>> m_saved;
};

// The properties of the traces of several measurements edited together: each measurement keeps
// its own value of a property the edit left mixed.
class CSbvDoxActTkoTrMult : public CSbvDoxAct {
public:
    CSbvDoxActTkoTrMult(CSbvDoxEd* editor, std::unique_ptr<CRTraceDSrc> edits);
    ~CSbvDoxActTkoTrMult() override;
    void Do() override;
    void Undo() override;
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    std::unique_ptr<CRTraceDSrc> m_edits;
    std::map<QString, std::unique_ptr<CRTraceTko>> m_saved;
};

class CSbvDoxActTkoBrkdnVal : public CSbvDoxAct {
public:
    CSbvDoxActTkoBrkdnVal(CSbvDoxEd* editor, int category, const QString& value);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    int m_category;
    QString m_value;
    std::map<QString, QString> m_oldValues;
};

class CSbvDoxActTkoExtEdit : public CSbvDoxAct {
public:
    // Variable values for every selected measurement of the template.
    CSbvDoxActTkoExtEdit(CSbvDoxEd* editor, const CSbvExtVarDataMap& values, const QString& stdExtId);
    // A changed instance from the control panel.
    CSbvDoxActTkoExtEdit(CSbvDoxEd* editor, const CSbvExtInst& inst);
    ~CSbvDoxActTkoExtEdit() override;
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    QString m_stdExtId;
    std::unique_ptr<CSbvExtInst> m_new;
    std::unique_ptr<CSbvExtInst> m_old;
    std::unique_ptr<CSbvExtVarDataMap> m_values;
    std::map<QString, std::unique_ptr<CSbvExtInst>> m_oldInsts;
};

class CSbvDoxActTkoFlipRot : public CSbvDoxAct {
public:
    enum : int { FlipH = 0, FlipV = 1, Rot90 = 2, Rot180 = 3, Rot270 = 4, Reverse = 5 };
    // About the rectangle when given (a group of measurements), else each about itself.
    CSbvDoxActTkoFlipRot(CSbvDoxEd* editor, int operation, const RECT* rect);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    void Run(CSbvDoxTko& tko, int operation) const;

    int m_operation;
    bool m_hasRect;
    RECT m_rect{};
    QSet<QString> m_refused;
};

// One group's not-to-scale length and its text.
struct RNtsLen {
    double Length = 0.0;
    QString Text;
};

class CSbvDoxActTkoNTS : public CSbvDoxAct {
public:
    CSbvDoxActTkoNTS(CSbvDoxEd* editor, const std::vector<RNtsLen>& lengths);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

private:
    static void Set(CSbvDoxTko& tko, const std::vector<RNtsLen>& lengths);

    std::vector<RNtsLen> m_new;
    std::vector<RNtsLen> m_old;
};

// Command 32824: the working doxel, or the selected ones, assigned to the current worksheet
// item (captured by Do); Undo takes the assignments off again and gives back the traces the
// item passed on.
class CSbvDoxActAsnItem : public CSbvDoxAct {
public:
    explicit CSbvDoxActAsnItem(CSbvDoxEd* editor);
    ~CSbvDoxActAsnItem() override;
    void Do() override;
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;
    const QString& GetItemId() const { return m_itemId; }

private:
    QString m_itemId;
    std::unique_ptr<CRTrace> m_oldTrace;
    std::map<QString, std::unique_ptr<CRTrace>> m_oldTraces;
    QSet<QString> m_assigned;
};
