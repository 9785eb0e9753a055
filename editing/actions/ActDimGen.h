// Dimension annotations generated for measurements: horizontal above, vertical to the right,
// or parallel and perpendicular to one segment. Each is stored at once; Undo deletes them.
#pragma once

#include "editing/actions/ActKeys.h"
#include "editing/editor/SbvDoxAct.h"
#include "foundation/DoxEdCmds.h"
#include "platform/wintypes.h"

#include <vector>

class CSbvDoxTko;

class CSbvDoxActDimGen : public CSbvDoxAct {
public:
    enum : UINT {
        CmdHorz = RDoxEdCmd::DimGenHorz,
        CmdVert = RDoxEdCmd::DimGenVert,
        CmdHorzVert = RDoxEdCmd::DimGenHorzVert,
        CmdParallel = RDoxEdCmd::DimGenParallel,
        CmdParPerp = RDoxEdCmd::DimGenParPerp,
    };

    // The segment runs from its point to the next, or back to the first after the last point;
    // it counts only for the parallel commands.
    CSbvDoxActDimGen(CSbvDoxEd* editor, UINT command, int segment);
    // The working measurement, else every selected one.
    void Do() override;
    // The dimensions that still exist are deleted; those the user deleted meanwhile are skipped.
    void Undo() override;
    void ApplyTo(CSbvDox* dox, int inSelection) override;

    int GetOffset() const { return m_offset; }
    // The dimensions Do made, in order.
    const std::vector<RDoxRef>& GetGenerated() const { return m_generated; }

private:
    void AddDim(const CSbvDoxTko& tko, POINT a, POINT b);

    int m_offset = 0;  // image pixels: a quarter inch of the image
    int m_segment;
    UINT m_command;
    std::vector<RDoxRef> m_generated;
};
