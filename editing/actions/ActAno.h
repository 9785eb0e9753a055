// Edit actions of annotations: points of the annotation being drawn or edited, scribble
// strokes, the text, and the properties of the annotation tool bar (arrows, colours, font,
// automatic font size, layer, line thickness, transparency).
#pragma once

#include "editing/editor/SbvDoxAct.h"
#include "foundation/Arrow.h"
#include "platform/wintypes.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class CRFont;
class CSbvDoxAno;

class CSbvDoxActAnoAddPt : public CSbvDoxAct {
public:
    CSbvDoxActAnoAddPt(CSbvDoxEd* editor, int x, int y, bool newList);
    void Do() override;
    void Undo() override;

private:
    bool m_newList;
    POINT m_pt;
};

class CSbvDoxActAnoEditPt : public CSbvDoxAct {
public:
    CSbvDoxActAnoEditPt(CSbvDoxEd* editor, int x, int y, int index);
    void Do() override;
    void Undo() override;

private:
    int m_index;
    POINT m_new;
    POINT m_old{};
};

// A scribble or highlight stroke; the editor fills the points while the stroke is drawn.
class CSbvDoxActScrbAddPt : public CSbvDoxAct {
public:
    explicit CSbvDoxActScrbAddPt(CSbvDoxEd* editor);
    void Do() override {}
    void Undo() override;

    void AddPt(POINT p) { m_pts.push_back(p); }
    const std::vector<POINT>& GetPoints() const { return m_pts; }

private:
    std::vector<POINT> m_pts;
};

class CSbvDoxActAnoDesc : public CSbvDoxAct {
public:
    CSbvDoxActAnoDesc(CSbvDoxEd* editor, const QString& text, const CRFont* font, COLORREF color);
    ~CSbvDoxActAnoDesc() override;
    void Do() override;
    void Undo() override;

private:
    COLORREF m_color;
    COLORREF m_oldColor = 0;
    QString m_text;
    QString m_oldText;
    std::unique_ptr<CRFont> m_font;
    std::unique_ptr<CRFont> m_oldFont;
};

// A property of the tool bar with its old values: the working annotation's in the field, the
// selection's by doxel key.
template <typename T>
class CSbvDoxActAnoProp : public CSbvDoxAct {
public:
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override;

protected:
    // missing: the value a doxel absent from the map gets back; none skips it.
    CSbvDoxActAnoProp(CSbvDoxEd* editor, T value, T oldValue, std::optional<T> missing)
        : CSbvDoxAct(editor, 0), m_value(std::move(value)), m_old(std::move(oldValue)), m_missing(std::move(missing))
    {
        m_qty = 0;
    }
    virtual bool Applies(const CSbvDoxAno& ano) const = 0;
    virtual T Get(const CSbvDoxAno& ano) const = 0;
    virtual void Set(CSbvDoxAno& ano, const T& value) const = 0;

    T m_value;
    T m_old;
    std::optional<T> m_missing;
    std::map<QString, T> m_olds;
};

class CSbvDoxActAnoArrow : public CSbvDoxActAnoProp<std::optional<CRArrow>> {
public:
    CSbvDoxActAnoArrow(CSbvDoxEd* editor, const CRArrow& arrows);

protected:
    bool Applies(const CSbvDoxAno& ano) const override;
    std::optional<CRArrow> Get(const CSbvDoxAno& ano) const override;
    void Set(CSbvDoxAno& ano, const std::optional<CRArrow>& value) const override;
};

class CSbvDoxActAnoColor : public CSbvDoxActAnoProp<COLORREF> {
public:
    // which 0: line colour; 1: background colour.
    CSbvDoxActAnoColor(CSbvDoxEd* editor, COLORREF color, int which);

protected:
    bool Applies(const CSbvDoxAno& ano) const override;
    COLORREF Get(const CSbvDoxAno& ano) const override;
    void Set(CSbvDoxAno& ano, const COLORREF& value) const override;

private:
    int m_which;
};

class CSbvDoxActAnoFont : public CSbvDoxActAnoProp<std::shared_ptr<const CRFont>> {
public:
    CSbvDoxActAnoFont(CSbvDoxEd* editor, const CRFont& font);

protected:
    bool Applies(const CSbvDoxAno& ano) const override;
    std::shared_ptr<const CRFont> Get(const CSbvDoxAno& ano) const override;
    void Set(CSbvDoxAno& ano, const std::shared_ptr<const CRFont>& value) const override;
};

// Inverts each annotation's automatic font size; Undo inverts it back.
class CSbvDoxActAnoFontSz : public CSbvDoxAct {
public:
    explicit CSbvDoxActAnoFontSz(CSbvDoxEd* editor);
    void ApplyTo(CSbvDox* dox, int inSelection) override;
    void RestoreOn(CSbvDox* dox, int inSelection) override { ApplyTo(dox, inSelection); }
};

class CSbvDoxActAnoLayer : public CSbvDoxActAnoProp<QString> {
public:
    CSbvDoxActAnoLayer(CSbvDoxEd* editor, const QString& layerId);
    void Do() override;
    void Undo() override;

protected:
    bool Applies(const CSbvDoxAno& ano) const override;
    QString Get(const CSbvDoxAno& ano) const override;
    void Set(CSbvDoxAno& ano, const QString& value) const override;
};

class CSbvDoxActAnoLnThk : public CSbvDoxActAnoProp<int> {
public:
    CSbvDoxActAnoLnThk(CSbvDoxEd* editor, int thickness);

protected:
    bool Applies(const CSbvDoxAno& ano) const override;
    int Get(const CSbvDoxAno& ano) const override;
    void Set(CSbvDoxAno& ano, const int& value) const override;
};

class CSbvDoxActAnoTrans : public CSbvDoxActAnoProp<int> {
public:
    CSbvDoxActAnoTrans(CSbvDoxEd* editor, int alpha);

protected:
    bool Applies(const CSbvDoxAno& ano) const override;
    int Get(const CSbvDoxAno& ano) const override;
    void Set(CSbvDoxAno& ano, const int& value) const override;
};
