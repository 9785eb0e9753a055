// The automation object's contract as clients compile it in: its class and interface
// identifiers, its ProgID and the dual interface, whose virtual table holds the 58 methods in
// DISPID order after IDispatch's.
#pragma once

#include "platform/com/ComIfc.h"

// Fixes what a client and the library must agree on in binary form: the identifiers, the table
// order and the argument types. Clients call the methods through the table or by DISPID through
// IDispatch, and both follow the declaration order. Inserting, removing or reordering a method
// shifts others, and clients already built would then call the wrong ones; after a change of the
// identifiers they would no longer find the object or its interface.
inline constexpr CLSID CLSID_VrnoObject{0xDCD128E3, 0x7F8B, 0x4A8E, {0x94, 0x12, 0xEE, 0x2D, 0x7D, 0xC6, 0xA4, 0x73}};
inline constexpr IID IID_IVrnoObject{0x948BB854, 0xCE3D, 0x43AB, {0xA5, 0x30, 0xD8, 0x65, 0xC0, 0xC5, 0x3E, 0x54}};
inline constexpr IID DIID_VrnoObject{0xB356040E, 0x082A, 0x48E7, {0x9A, 0xC3, 0x07, 0xFD, 0x45, 0x0E, 0x5F, 0x32}};
// Standard COM looks a ProgID up to find the CLSID, for clients that create the object by name.
// The 2 is part of the name.
inline constexpr char kVrnoObjectProgId[] = "VrnoInfc.VrnoObject2";

// Each method returns S_OK when it ran, else a failure with error information; a result is
// written only on success. BOOL results are 1 or 0 here (VARIANT_TRUE through IDispatch).
struct IVrnoObject : IDispatch {
    // With the seven standard IUnknown and IDispatch entries ahead, DISPID n sits at slot n + 6
    // counted from 0: AreaGet at 7, IsAssignmentExisting at 64.
    virtual HRESULT AreaGet(double* result) = 0;                                   // 1
    virtual HRESULT ClipFormatGet(LONG* result) = 0;
    // By COM's rule a BSTR handed out this way belongs to the caller, who frees it with
    // SysFreeString.
    virtual HRESULT ClipFormatNameGet(BSTR* result) = 0;
    virtual HRESULT CountGet(LONG* result) = 0;
    virtual HRESULT DescGet(BSTR* result) = 0;                                     // 5
    virtual HRESULT DfltDimGet(short* result) = 0;
    virtual HRESULT DfltQtyGet(double* result) = 0;
    virtual HRESULT DrillDown(BSTR* guid) = 0;
    virtual HRESULT DwgFilenameGet(BSTR* result) = 0;
    virtual HRESULT DwgListClear() = 0;                                            // 10
    virtual HRESULT DwgListCount(short* result) = 0;
    virtual HRESULT DwgListGet(short index, BSTR* result) = 0;
    virtual HRESULT DwgListUpdate(BSTR* guid) = 0;
    virtual HRESULT GrabQtyInit(LONG wnd, LONG code, BSTR* projGuid) = 0;
    virtual HRESULT GuidProjGet(BSTR* result) = 0;                                 // 15
    virtual HRESULT GuidQtyGet(BSTR* result) = 0;
    // VARIANT_TRUE is -1, so a caller through the table tests for nonzero; comparing with
    // VARIANT_TRUE would miss the 1.
    virtual HRESULT HaveAllDimsGet(VARIANT_BOOL* result) = 0;
    virtual HRESULT ItemGet(double* result) = 0;
    virtual HRESULT ItemTypeGet(short* result) = 0;
    virtual HRESULT LengthGet(double* result) = 0;                                 // 20
    virtual HRESULT LoadFromClip(VARIANT_BOOL* result) = 0;
    // There are two outcomes: the HRESULT says whether the method ran, the BOOL is its answer and
    // has a meaning after success only.
    virtual HRESULT LoadFromGuid(BSTR* guid, VARIANT_BOOL* result) = 0;
    virtual HRESULT LoadFromStrm(BSTR* strm, VARIANT_BOOL* result) = 0;
    virtual HRESULT PerimeterGet(double* result) = 0;
    virtual HRESULT ProjExport(BSTR* projGuid, BSTR* file, BSTR* errMsg, VARIANT_BOOL* result) = 0;  // 25
    virtual HRESULT ProjImport(BSTR* file, BSTR* msg, VARIANT_BOOL* result) = 0;
    virtual HRESULT UomGet(short* result) = 0;
    virtual HRESULT UomNameGet(BSTR* result) = 0;
    virtual HRESULT ExtValCount(short* result) = 0;
    virtual HRESULT ExtValDescGet(short index, BSTR* result) = 0;                  // 30
    virtual HRESULT ExtValNameGet(short index, BSTR* result) = 0;
    virtual HRESULT ExtValQtyGet(short index, double* result) = 0;
    virtual HRESULT BidCodeGet(BSTR* result) = 0;
    virtual HRESULT TraceDescGet(BSTR* result) = 0;
    virtual HRESULT DwgDescGet(BSTR* result) = 0;                                  // 35
    virtual HRESULT UomNameAreaGet(BSTR* result) = 0;
    // Stands apart from ExtValCount and its neighbours because its number is 37 and the place here
    // has to match it.
    virtual HRESULT ExtValQtyTextGet(short index, BSTR* result) = 0;
    virtual HRESULT ExtValUomGet(short index, BSTR* result) = 0;
    virtual HRESULT ExtValTypeGet(short index, short* result) = 0;
    virtual HRESULT DescProjGet(BSTR* result) = 0;                                 // 40
    virtual HRESULT UnusedTkoScan(BSTR* projGuid, BSTR* exclGuids, BSTR* traceDescs, short* result) = 0;
    virtual HRESULT UnusedTkoLoad(short index) = 0;
    virtual HRESULT ClipFormatMultiGet(LONG* result) = 0;
    virtual HRESULT ClipFormatMultiNameGet(BSTR* result) = 0;
    // Stands before MultiDropScan because of the numbers; the order says nothing of which is
    // called first.
    virtual HRESULT MultiDropLoad(short index, VARIANT_BOOL* result) = 0;          // 45
    virtual HRESULT MultiDropScan(BSTR* idList, short* result) = 0;
    virtual HRESULT ProjGuidDescGet(BSTR* result) = 0;
    virtual HRESULT RC4Encode(BSTR* text, BSTR* key, short hexOut, BSTR* result) = 0;
    virtual HRESULT TkoEstAsnCntSet(BSTR* guid, short count, short absolute) = 0;
    virtual HRESULT IsValid(BSTR* errMsg, VARIANT_BOOL* result) = 0;               // 50
    virtual HRESULT TkoEstAsnCntClear(BSTR* projGuid) = 0;
    virtual HRESULT ProjectRefresh(BSTR* projGuid) = 0;
    virtual HRESULT BrkdnValCount(short* result) = 0;
    virtual HRESULT BrkdnValNameGet(short index, BSTR* result) = 0;
    virtual HRESULT BrkdnValValGet(short index, BSTR* result) = 0;                 // 55
    virtual HRESULT GetVersion(BSTR* result) = 0;
    virtual HRESULT CreatedByGet(BSTR* result) = 0;
    virtual HRESULT IsAssignmentExisting(BSTR* projGuid, VARIANT_BOOL* result) = 0;

protected:
    // Protected, so that a client cannot delete through the interface and has to use Release; not
    // declared virtual, since a virtual destructor could add entries to the table.
    ~IVrnoObject() = default;
};
