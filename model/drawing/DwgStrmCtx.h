// What the drawing record stream asks of a transfer's stream manager beyond what its doxels
// ask: where the drawing's file goes, and the extensions and point symbols its measurements
// use, written once and matched when read. The transfers' stream managers implement it.
#pragma once

#include "model/doxels/DoxStrmCtx.h"

class CSorbelDwg;

class RDwgStrmCtx : public RDoxStrmCtx {
public:
    // What ResolveDwgFile decided for a drawing read from a stream.
    enum DwgFileChoice : int { DwgFilePlaced = 0, DwgFileLocate = 1, DwgFileDrop = 2, DwgFileCancel = 3 };

    // Called by the drawing record reader once it has the file and relative path, with the
    // folder drawings go to; DwgFileLocate lets the reader locate the file itself.
    virtual int ResolveDwgFile(CSorbelDwg& dwg, const QString& folder) = 0;
    // Each standard extension and point symbol goes into the stream once, the first time one
    // is named.
    virtual void ExportExtensionOnce(CRStrmOut& out, const QString& extId, const QString& objectName) = 0;
    virtual void ExportPtSymbolOnce(CRStrmOut& out, const QString& symbol, const QString& objectName) = 0;
    // An object written by the exports above, read at its start and matched to the standards.
    virtual void ImportPtSymbol(CRStrmIn& in) = 0;
    virtual bool ImportExtension(CRStrmIn& in) = 0;
};
