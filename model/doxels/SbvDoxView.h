// Named views: a doxel that remembers a zoom and scroll position of a drawing page.
#pragma once

#include "model/doxels/SbvDox.h"

class CSbvDoxView : public CSbvDox {
public:
    explicit CSbvDoxView(RDoxDwg* dwg = nullptr);

    int AppendAnoItems(std::vector<std::unique_ptr<CRAnoItem>>& items, bool selectedOnly) const override;
    void ClearBody() override;
    bool CloneInto(CSbvDox& target) const override;
    QString GetKindName(bool capital) const override;
    bool IsEmpty() const override;
    void SetLayerID(const QString& id) override;
    bool GetPoint(int number, POINT& point) const override;
    void SetPoint(int number, int x, int y) override;
    void Offset(int dx, int dy) override;
    double HitTest(int x, int y, double tolerance, const RDoxViewMap* view, int& hit, int flags) const override;
    void ReadBodyProp(CRStrmIn& in, RDoxStrmCtx* context) override;
    void WriteBody(CRStrmOut& out, RDoxStrmCtx* context) const override;
    bool HasBody() const override;
    QString GetTypeName() const override;
    void Transform(const CRXlateList& list) override;
    void RemapToDwg(const RDoxRemap& xfm) override;
    void AddXorOutline(CRDragGhostShapes& shapes, double zoom) const override;

    // "zoom x 1000;scroll x;scroll y" and, for a page other than the first, ";page".
    QString View;
};
