// The point-symbol library: every point symbol of the standards database, loaded once per
// process, looked up by ID and by old index, with the nine standard symbols made when the
// database holds none, and the capture of a new symbol from the drawing.
#pragma once

#include "model/records/PtSymbol.h"
#include "foundation/AppCmds.h"
#include "platform/wintypes.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CPSrchBitmap;
class CRBitmap;
class CRDataRec;
class CRLkupLst;
class RPtSymStore;

// What capturing a symbol from the drawing needs of the windows (the slot
// "RPtSymServices.captureHost", which waits for the point-symbol dialogs). Capture does nothing
// without it.
class CSbvPtSymCaptureHost {
public:
    virtual ~CSbvPtSymCaptureHost();
    // A capture can start: there is an active drawing window showing a drawing.
    virtual bool CanCapture() const { return true; }
    // Sets or clears bits of the frame's open-dialog mask.
    virtual void SetDlgOpen(bool set, int bits) = 0;
    // The point-symbol drag tool on the active drawing window, and popping its top tool.
    virtual void PushDragTool() = 0;
    virtual void PopTool() = 0;
    // The hint whose Cancel cancels the capture, shown with the focus left on the drawing.
    virtual void ShowHint(const QString& text) = 0;
    virtual void CloseHint() = 0;
    // The rectangle (image pixels) of the page as a mask at the grey threshold; false without a
    // drawing.
    virtual bool GrabImgRect(const RECT& rect, int threshold, CPSrchBitmap& mask) = 0;
    // The drag editing window on the mask; true on Continue with the edited mask.
    virtual bool EditDragMask(CPSrchBitmap& mask, const RECT& rect) = 0;
    // Posts a command to the main window.
    virtual void PostCommand(int command) = 0;
};

class CSbvPtSymLib {
public:
    // Codes of the capture message; the open-dialog bit while a capture runs; the command
    // that tells the point-symbol dialogs a captured mask is ready.
    enum : int { CaptureStart = 0, CaptureCancel = 1, CaptureFinish = 2, CaptureDlgBit = 1024, CmdMaskReady = RCmd::EditPtSyms };

    // Made and loaded on the first call.
    static CSbvPtSymLib& Get();
    ~CSbvPtSymLib();

    // Empties the library, reads every symbol of the standards database, makes the standard
    // ones when there are none, and indexes them.
    void Load();
    void Index(CSbvPtSymbol* symbol);
    void Clear();

    // By ID, or by "#n" for old index n.
    CSbvPtSymbol* Lookup(const QString& id) const;
    CSbvPtSymbol* FindByIndex(int idxOld) const;
    QString GetIdByIndex(int idxOld) const;
    CSbvPtSymbol* FindByGuid(const QString& guid) const;
    CSbvPtSymbol* FindSame(const CSbvPtSymbol& symbol) const;
    int IndexOf(const QString& id) const;
    int GetCount() const { return int(m_symbols.size()); }
    CSbvPtSymbol* GetAt(int i) const { return m_symbols[size_t(i)].get(); }

    // The symbol of that ID, else "Circle - filled", else none; its bitmap, or null.
    const CRBitmap* GetBitmap(const QString& id, CSbvPtSymbol** symbol = nullptr) const;
    const QImage* GetGdipBitmap(const QString& id, CSbvPtSymbol** symbol = nullptr) const;

    // A stored copy (new ID, a new GUID when it has none), or null after telling the user why.
    CSbvPtSymbol* Add(const CSbvPtSymbol& symbol);
    // The library's symbol with the new values, or null after telling the user why (it keeps
    // its old values then). The earlier row, when given, must still be stored unchanged.
    CSbvPtSymbol* Update(const CSbvPtSymbol& symbol, const CRDataRec* earlier);
    // False after telling the user why; the symbol stays then.
    bool Delete(const QString& id);

    // Standard symbols by old index, then the custom ones by description.
    void SortedCopy(std::vector<CSbvPtSymbol*>& symbols) const;
    void FillList(CRLkupLst& list) const;

    // Capture steps, from the capture message the drawing window passes on.
    void OnCaptureMsg(int code);
    void SetCapturedMask(const CPSrchBitmap* mask);
    const CPSrchBitmap* GetCapturedMask() const { return m_captured.get(); }
    RECT CaptureRect = {0, 0, 0, 0};

    // Not owned; null detaches it.
    static void SetCaptureHost(CSbvPtSymCaptureHost* host);
    static CSbvPtSymCaptureHost* GetCaptureHost();
    // The symbols of the standards database (not owned); null detaches them.
    static void SetStore(RPtSymStore* store);
    static RPtSymStore* GetStore();

    // Settings: the custom symbol strip ("TraceCustBitmap", none by default), the capture hint
    // ("HintUse/PtSym", on) and the grey threshold of capturing ("GrayCvt/PtSym", 128).
    static QString GetCustBitmapPath();
    static bool UseCaptureHint();
    static int GetCaptureThreshold();

private:
    CSbvPtSymLib();
    CSbvPtSymLib(const CSbvPtSymLib&) = delete;
    CSbvPtSymLib& operator=(const CSbvPtSymLib&) = delete;
    friend void FreePtSymLib();

    // Makes the standard symbols (and the custom strip of the settings) in the database.
    bool ConvertStandard(QString& message);
    void Unindex(const CSbvPtSymbol* symbol);

    CSbvPtSymbolPtrArray m_symbols;
    QHash<QString, CSbvPtSymbol*> m_index;
    std::unique_ptr<CPSrchBitmap> m_captured;
};

// Deletes the library (at exit); the next Get loads it again.
void FreePtSymLib();

// The nine standard pictures side by side (288 x 32), black on white.
QImage StandardSymbolStrip();
// The descriptions and exchange GUIDs of the nine standard symbols.
const QStringList& StandardSymbolDescs();
const QStringList& StandardSymbolGuids();

// Cuts a strip of 16- or 32-pixel pictures into symbols. With a file the symbols are written to
// it as "PtSym" objects, else stored in the standards database. Old indexes start at first when
// it is 0 or more; first 0 takes the standard GUIDs.
bool ConvertSymbolStrip(const QImage& image, const QStringList* descs, QString& message, const QString* file,
                        int first);
