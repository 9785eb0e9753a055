// The automation object: one quantity record loaded from the clipboard, a GUID or a VrnoQty
// text and read one getter at a time, and the project operations of the library. Reached
// through late binding or through the dual interface.
#pragma once

#include "model/qty/VrnoQty.h"
#include "vrnoInfc/com/VrnoIfc.h"

#include <QString>

#include <atomic>
#include <functional>

class CVrnoObject final : public IVrnoObject, public ISupportErrorInfo {
public:
    // Keeps the library loaded while it lives (DllCanUnloadNow).
    CVrnoObject();
    ~CVrnoObject();
    CVrnoObject(const CVrnoObject&) = delete;
    CVrnoObject& operator=(const CVrnoObject&) = delete;

    static int LiveCount() { return s_live; }
    // The library's application name, the source of its error information.
    static const char* AppName() { return "VrnoInfc"; }

    HRESULT QueryInterface(const IID& iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID lcid, void** info) override;
    HRESULT GetIDsOfNames(const IID& iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override;
    HRESULT Invoke(DISPID id, const IID& iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excep, UINT* argErr) override;

    HRESULT InterfaceSupportsErrorInfo(const IID& iid) override;

    HRESULT AreaGet(double* result) override;
    HRESULT ClipFormatGet(LONG* result) override;
    HRESULT ClipFormatNameGet(BSTR* result) override;
    HRESULT CountGet(LONG* result) override;
    HRESULT DescGet(BSTR* result) override;
    HRESULT DfltDimGet(short* result) override;
    HRESULT DfltQtyGet(double* result) override;
    HRESULT DrillDown(BSTR* guid) override;
    HRESULT DwgFilenameGet(BSTR* result) override;
    HRESULT DwgListClear() override;
    HRESULT DwgListCount(short* result) override;
    HRESULT DwgListGet(short index, BSTR* result) override;
    HRESULT DwgListUpdate(BSTR* guid) override;
    HRESULT GrabQtyInit(LONG wnd, LONG code, BSTR* projGuid) override;
    HRESULT GuidProjGet(BSTR* result) override;
    HRESULT GuidQtyGet(BSTR* result) override;
    HRESULT HaveAllDimsGet(VARIANT_BOOL* result) override;
    HRESULT ItemGet(double* result) override;
    HRESULT ItemTypeGet(short* result) override;
    HRESULT LengthGet(double* result) override;
    HRESULT LoadFromClip(VARIANT_BOOL* result) override;
    HRESULT LoadFromGuid(BSTR* guid, VARIANT_BOOL* result) override;
    HRESULT LoadFromStrm(BSTR* strm, VARIANT_BOOL* result) override;
    HRESULT PerimeterGet(double* result) override;
    HRESULT ProjExport(BSTR* projGuid, BSTR* file, BSTR* errMsg, VARIANT_BOOL* result) override;
    HRESULT ProjImport(BSTR* file, BSTR* msg, VARIANT_BOOL* result) override;
    HRESULT UomGet(short* result) override;
    HRESULT UomNameGet(BSTR* result) override;
    HRESULT ExtValCount(short* result) override;
    HRESULT ExtValDescGet(short index, BSTR* result) override;
    HRESULT ExtValNameGet(short index, BSTR* result) override;
    HRESULT ExtValQtyGet(short index, double* result) override;
    HRESULT BidCodeGet(BSTR* result) override;
    HRESULT TraceDescGet(BSTR* result) override;
    HRESULT DwgDescGet(BSTR* result) override;
    HRESULT UomNameAreaGet(BSTR* result) override;
    HRESULT ExtValQtyTextGet(short index, BSTR* result) override;
    HRESULT ExtValUomGet(short index, BSTR* result) override;
    HRESULT ExtValTypeGet(short index, short* result) override;
    HRESULT DescProjGet(BSTR* result) override;
    HRESULT UnusedTkoScan(BSTR* projGuid, BSTR* exclGuids, BSTR* traceDescs, short* result) override;
    HRESULT UnusedTkoLoad(short index) override;
    HRESULT ClipFormatMultiGet(LONG* result) override;
    HRESULT ClipFormatMultiNameGet(BSTR* result) override;
    HRESULT MultiDropLoad(short index, VARIANT_BOOL* result) override;
    HRESULT MultiDropScan(BSTR* idList, short* result) override;
    HRESULT ProjGuidDescGet(BSTR* result) override;
    HRESULT RC4Encode(BSTR* text, BSTR* key, short hexOut, BSTR* result) override;
    HRESULT TkoEstAsnCntSet(BSTR* guid, short count, short absolute) override;
    HRESULT IsValid(BSTR* errMsg, VARIANT_BOOL* result) override;
    HRESULT TkoEstAsnCntClear(BSTR* projGuid) override;
    HRESULT ProjectRefresh(BSTR* projGuid) override;
    HRESULT BrkdnValCount(short* result) override;
    HRESULT BrkdnValNameGet(short index, BSTR* result) override;
    HRESULT BrkdnValValGet(short index, BSTR* result) override;
    HRESULT GetVersion(BSTR* result) override;
    HRESULT CreatedByGet(BSTR* result) override;
    HRESULT IsAssignmentExisting(BSTR* projGuid, VARIANT_BOOL* result) override;

private:
    // Runs a method body: a failure it raises becomes the HRESULT and the thread's error
    // information, and never reaches the client.
    static HRESULT Run(const std::function<void()>& body);
    const CVrnoExtVal& ExtVal(short index) const;

    std::atomic<ULONG> m_refs{1};
    CVrnoQty m_qty;
    static inline std::atomic<int> s_live{0};
};

// The error information a failure gives: the HRESULT and its description, set for the thread.
HRESULT VrnoSetError(HRESULT hr, const QString& description);
