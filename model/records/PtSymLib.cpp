// The point-symbol library: loading, lookups, stored changes, display order, the standard and
// custom strips, and the capture of a symbol from the drawing.
#include "model/records/PtSymLib.h"

#include "data/LkupLst.h"
#include "foundation/Bitmap.h"
#include "foundation/GuidText.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjSlot.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/StrmTxt.h"
#include "model/records/PtSymStore.h"
#include "model/records/StdsFmt.h"
#include "model/records/Trace.h"
#include "model/search/PSrchBitmap.h"

#include <array>
#include <cmath>

namespace {

// Keeps one in-memory list of point symbols in step with a store. Get makes the library and Load
// fills it from the store; when that yields nothing, the standard strip is drawn, cut into symbols
// and stored, and the list is read again. m_symbols owns the symbols while m_index points to them
// by ID and by old index, so a symbol leaves the index before it changes or goes. Capturing runs
// as messages, from start to cancel or finish, and leaves its mask in m_captured for the dialogs.
std::unique_ptr<CSbvPtSymLib>& Instance()
{
    static std::unique_ptr<CSbvPtSymLib> lib;
    return lib;
}

// The windows that capture a symbol from the drawing, and the standards' symbols.
struct RPtSymServices {
    RObjSlot<CSbvPtSymCaptureHost> captureHost{"RPtSymServices.captureHost"};
    RObjSlot<RPtSymStore> store{"RPtSymServices.store"};
};

RPtSymServices& Services() { return RSlotTableOf<RPtSymServices>::Get(); }
CSbvPtSymCaptureHost* CaptureHost() { return Services().captureHost.Get(); }
RPtSymStore* Store() { return Services().store.Get(); }

QString IndexKey(int idxOld)
{
    // The built-in symbols' old indexes are looked up for every measurement made or read.
    static const std::array<QString, 16> kSmall = [] {
        std::array<QString, 16> keys;
        for (int i = 0; i < 16; ++i)
            keys[size_t(i)] = QStringLiteral("#%1").arg(i);
        return keys;
    }();
    // Outside 0 to 15, negative numbers included, the key is built on each call.
    if (idxOld >= 0 && idxOld < 16)
        return kSmall[size_t(idxOld)];
    return QStringLiteral("#%1").arg(idxOld);
}

// Whether pixel (x, y) of standard picture kind is black; measured from pixel centres.
bool StdPixel(int kind, int x, int y)
{
    // Centres make the pictures symmetric about 16: columns 15 and 16 lie at 15.5 and 16.5, each
    // half a pixel from the middle.
    const double px = x + 0.5, py = y + 0.5;
    const double d = std::hypot(px - 16.0, py - 16.0);
    // The tip is at the top and the half width grows by half a pixel a row: with top 6, the row at
    // py 16.5 reaches 5.25 to either side.
    auto inTri = [&](double top, double bottom) { return py >= top && py <= bottom && std::fabs(px - 16.0) <= (py - top) * 0.5; };
    auto inBox = [&](int lo, int hi) { return x >= lo && x <= hi && y >= lo && y <= hi; };
    switch (kind) {
    case 1: return (std::fabs(px - 16.0) <= 1.0 && y >= 4 && y <= 27) || (std::fabs(py - 16.0) <= 1.0 && x >= 4 && x <= 27);
    // The diagonals are x = y and x + y = 31, as 31 is the last pixel index; the tolerance of 1
    // makes them three pixels wide in a row.
    case 2: return inBox(4, 27) && (std::abs(x - y) <= 1 || std::abs(x + y - 31) <= 1);
    case 3: return inBox(8, 23);
    case 4: return d <= 9.0;
    case 5: return inTri(6.0, 26.0);
    // Cutting the inner box out leaves a frame two pixels thick: 8 and 9 on one side, 22 and 23 on
    // the other.
    case 6: return inBox(8, 23) && !inBox(10, 21);
    case 7: return d >= 7.0 && d <= 9.5;
    case 8: return inTri(6.0, 26.0) && !(inTri(10.5, 23.5));
    default: return false;
    }
}

}  // namespace

CSbvPtSymCaptureHost::~CSbvPtSymCaptureHost() = default;

RPtSymStore::~RPtSymStore() = default;

CSbvPtSymLib::CSbvPtSymLib() = default;
CSbvPtSymLib::~CSbvPtSymLib() = default;

CSbvPtSymLib& CSbvPtSymLib::Get()
{
    std::unique_ptr<CSbvPtSymLib>& lib = Instance();
    if (!lib) {
        lib.reset(new CSbvPtSymLib);
        // The pointer is already set here, so a Get made while loading returns this library
        // instead of starting another.
        lib->Load();
    }
    return *lib;
}

// Symbol pointers handed out earlier, and the captured mask, are dead after this.
void FreePtSymLib() { Instance().reset(); }

void CSbvPtSymLib::SetCaptureHost(CSbvPtSymCaptureHost* host) { Services().captureHost.Set(host); }

CSbvPtSymCaptureHost* CSbvPtSymLib::GetCaptureHost() { return CaptureHost(); }

void CSbvPtSymLib::SetStore(RPtSymStore* store) { Services().store.Set(store); }

RPtSymStore* CSbvPtSymLib::GetStore() { return Store(); }

QString CSbvPtSymLib::GetCustBitmapPath()
{
    QString path;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadStr(RPref::TraceCustBitmap, path);
    return path;
}

bool CSbvPtSymLib::UseCaptureHint()
{
    int on = 1;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadBool(RPref::HintUse_PtSym, on);
    return on != 0;
}

int CSbvPtSymLib::GetCaptureThreshold()
{
    int threshold = 128;
    if (CSbvPrefs* prefs = GetAppPrefs())
        prefs->ReadInt(RPref::GrayCvt_PtSym, threshold);
    return threshold;
}

void CSbvPtSymLib::Load()
{
    // Destroys the symbols held so far, so pointers to them must not be kept across a Load.
    Clear();
    RPtSymStore* stds = Store();
    if (stds)
        stds->ListPtSymbols(m_symbols);
    // Without a store the list is empty too; the conversion then fails at its first new ID and the
    // user gets the message.
    if (m_symbols.empty()) {
        QString message;
        const bool converted = ConvertStandard(message);
        // Whatever the conversion stored before a failure is what the library holds.
        if (stds)
            stds->ListPtSymbols(m_symbols);
        if (!converted)
            RMessageBox(QStringLiteral("Point Symbol Conversion failed.\n\n") + message);
    }
    for (const auto& symbol : m_symbols)
        Index(symbol.get());
}

bool CSbvPtSymLib::ConvertStandard(QString& message)
{
    const QImage strip = StandardSymbolStrip();
    if (strip.isNull()) {
        message = QStringLiteral("Could not load standard trace bitmap");
        return false;
    }
    // Starting at 0 gives the standard symbols the old indexes 0 to 8 and their fixed GUIDs.
    if (!ConvertSymbolStrip(strip, &StandardSymbolDescs(), message, nullptr, 0))
        return false;
    const QString custom = GetCustBitmapPath();
    if (custom.isEmpty())
        return true;
    QString descPath = custom;
    // A dot counts only after the last slash: "a/strip.bmp" gives "a/strip.txt", while "a.b/strip"
    // keeps its folder and gives "a.b/strip.txt".
    const qsizetype dot = descPath.lastIndexOf(QLatin1Char('.'));
    if (dot > descPath.lastIndexOf(QLatin1Char('/')))
        descPath.truncate(dot);
    descPath += QLatin1String(".txt");
    QStringList descs;
    if (!ReadCustomSymbolFile(descPath, descs, message))
        return false;
    // A picture that can't be read is a null image of size 0, which the size check in
    // ConvertSymbolStrip turns into a message.
    return ConvertSymbolStrip(QImage(custom), &descs, message, nullptr, CRTrace::PtCust);
}

// Enters a symbol under its ID and, unless its old index is negative, under "#n" as well. A key
// already present goes over to the symbol indexed last.
void CSbvPtSymLib::Index(CSbvPtSymbol* symbol)
{
    m_index.insert(symbol->ID, symbol);
    if (symbol->IdxOld >= 0)
        m_index.insert(IndexKey(symbol->IdxOld), symbol);
}

// Searches by pointer rather than by key, so both entries go whatever the symbol's fields now say,
// and a key that another symbol has taken over is left alone.
void CSbvPtSymLib::Unindex(const CSbvPtSymbol* symbol)
{
    for (auto it = m_index.begin(); it != m_index.end();) {
        if (it.value() == symbol)
            it = m_index.erase(it);
        else
            ++it;
    }
}

void CSbvPtSymLib::Clear()
{
    // The index goes first, since it points to the symbols deleted next.
    m_index.clear();
    DeletePtSymArray(m_symbols);
}

CSbvPtSymbol* CSbvPtSymLib::Lookup(const QString& id) const { return m_index.value(id, nullptr); }
CSbvPtSymbol* CSbvPtSymLib::FindByIndex(int idxOld) const { return Lookup(IndexKey(idxOld)); }

QString CSbvPtSymLib::GetIdByIndex(int idxOld) const
{
    const CSbvPtSymbol* symbol = FindByIndex(idxOld);
    return symbol ? symbol->ID : QString();
}

CSbvPtSymbol* CSbvPtSymLib::FindByGuid(const QString& guid) const
{
    for (const auto& symbol : m_symbols) {
        if (symbol->Guid == guid)
            return symbol.get();
    }
    return nullptr;
}

CSbvPtSymbol* CSbvPtSymLib::FindSame(const CSbvPtSymbol& other) const
{
    for (const auto& symbol : m_symbols) {
        if (symbol->SameAs(other))
            return symbol.get();
    }
    return nullptr;
}

int CSbvPtSymLib::IndexOf(const QString& id) const
{
    for (size_t i = 0; i < m_symbols.size(); ++i) {
        if (m_symbols[i]->ID == id)
            return int(i);
    }
    return -1;
}

const CRBitmap* CSbvPtSymLib::GetBitmap(const QString& id, CSbvPtSymbol** out) const
{
    CSbvPtSymbol* symbol = Lookup(id);
    // Old index 4 stands in for an unknown ID; StdPixel draws a filled disc for it. The symbol
    // handed out can therefore have another ID than the one asked for.
    if (!symbol)
        symbol = FindByIndex(4);
    if (out)
        *out = symbol;
    return symbol ? &symbol->GetGdiBitmap() : nullptr;
}

const QImage* CSbvPtSymLib::GetGdipBitmap(const QString& id, CSbvPtSymbol** out) const
{
    CSbvPtSymbol* symbol = Lookup(id);
    if (!symbol)
        symbol = FindByIndex(4);
    if (out)
        *out = symbol;
    return symbol ? &symbol->GetGdipBitmap() : nullptr;
}

CSbvPtSymbol* CSbvPtSymLib::Add(const CSbvPtSymbol& symbol)
{
    // Symbols also come from imported standards; a picture that does not unpack is refused
    // rather than stored.
    if (!symbol.HasValidBits()) {
        RMessageBox(StdsFmt("The picture of point symbol \"%s\" is damaged", symbol.Desc));
        return nullptr;
    }
    // The new ID and GUID go into the copy; the caller's symbol keeps its own and has to read them
    // from the returned one.
    auto copy = std::make_unique<CSbvPtSymbol>(symbol);
    if (copy->Guid.isEmpty())
        copy->Guid = NewGuidText();
    RPtSymStore* stds = Store();
    QString message;
    if (!stds || !stds->NewStdId(copy->ID)) {
        RMessageBox(QStringLiteral("Unable to get a new standards ID"));
        return nullptr;
    }
    // Storing comes before listing, so a refused symbol leaves the list and the index as they
    // were.
    if (!stds->AddPtSymbol(*copy, message)) {
        RMessageBox(message);
        return nullptr;
    }
    // Taken before the move empties copy; it stays valid when the vector grows, as the vector
    // holds only pointers.
    CSbvPtSymbol* added = copy.get();
    m_symbols.push_back(std::move(copy));
    Index(added);
    return added;
}

CSbvPtSymbol* CSbvPtSymLib::Update(const CSbvPtSymbol& symbol, const CRDataRec* earlier)
{
    CSbvPtSymbol* own = Lookup(symbol.ID);
    if (!own)
        return nullptr;
    if (!symbol.HasValidBits()) {
        RMessageBox(StdsFmt("The picture of point symbol \"%s\" is damaged", symbol.Desc));
        return nullptr;
    }
    // Kept to undo the change if storing fails. The caller must pass a separate object: with the
    // library's own symbol edited in place, this copy would already hold the new values.
    const CSbvPtSymbol old(*own);
    // The old index may change with the copy below, and its former "#n" key would otherwise still
    // lead here.
    Unindex(own);
    own->CopyFrom(symbol);
    QString message;
    RPtSymStore* stds = Store();
    const bool stored = stds && stds->UpdatePtSymbol(*own, earlier, message);
    if (!stored) {
        RMessageBox(message);
        own->CopyFrom(old);
    }
    // Runs after success and failure alike, so the symbol can be found again under its new or its
    // restored keys.
    Index(own);
    return stored ? own : nullptr;
}

bool CSbvPtSymLib::Delete(const QString& id)
{
    // -1 for a symbol the library doesn't hold; the store is still asked to delete it, and only
    // the list step is skipped.
    const int i = IndexOf(id);
    QString message;
    RPtSymStore* stds = Store();
    if (!stds || !stds->DeletePtSymbol(id, message)) {
        // The symbol is still stored, so the library keeps it.
        RMessageBox(message);
        return false;
    }
    if (i >= 0) {
        // Must precede the erase, which destroys the symbol; positions after it then move down by
        // one.
        Unindex(m_symbols[size_t(i)].get());
        m_symbols.erase(m_symbols.begin() + i);
    }
    return true;
}

// Sorts by insertion into a list of borrowed pointers, leaving m_symbols in its own order. Where
// neither of two symbols sorts after the other, the one later in m_symbols comes first. The
// pointers last only until the symbol is deleted or the library reloaded.
void CSbvPtSymLib::SortedCopy(std::vector<CSbvPtSymbol*>& out) const
{
    out.clear();
    for (const auto& symbol : m_symbols) {
        size_t at = out.size();
        while (at > 0 && !symbol->SortsAfter(*out[at - 1]))
            --at;
        out.insert(out.begin() + std::ptrdiff_t(at), symbol.get());
    }
}

void CSbvPtSymLib::FillList(CRLkupLst& list) const
{
    list.Clear();
    std::vector<CSbvPtSymbol*> sorted;
    SortedCopy(sorted);
    for (const CSbvPtSymbol* symbol : sorted)
        list.AddItem(symbol->ID, &symbol->Desc, &symbol->GetGdiBitmap());
}

void CSbvPtSymLib::OnCaptureMsg(int code)
{
    CSbvPtSymCaptureHost* host = CaptureHost();
    if (!host)
        return;
    switch (code) {
    case CaptureStart:
        // Without a drawing nothing could end the capture.
        if (!host->CanCapture())
            break;
        // The bit stays set until the cancel or finish message clears it.
        host->SetDlgOpen(true, CaptureDlgBit);
        host->PushDragTool();
        if (UseCaptureHint())
            host->ShowHint(QStringLiteral("Drag a rectangle around the point symbol you wish to add."));
        break;
    case CaptureCancel:
        host->SetDlgOpen(false, CaptureDlgBit);
        host->CloseHint();
        host->PopTool();
        break;
    case CaptureFinish: {
        // Bit and hint are cleared before the grab, so the early exit below leaves neither behind.
        host->SetDlgOpen(false, CaptureDlgBit);
        host->CloseHint();
        CPSrchBitmap mask;
        // The editing window opens only after a successful grab of CaptureRect, which must be set
        // before this message. If either step returns false, an earlier captured mask stays.
        if (!host->GrabImgRect(CaptureRect, GetCaptureThreshold(), mask) || !host->EditDragMask(mask, CaptureRect))
            break;
        auto symbol = std::make_unique<CPSrchBitmap>();
        symbol->TrimFrom(mask);
        // Made square before scaling, since scaling unequal sides straight to 32 by 32 would
        // distort the shape.
        symbol->MakeSquare(*symbol);
        symbol->ScaleFrom(*symbol, CSbvPtSymbol::Side, CSbvPtSymbol::Side);
        // Set before the command is posted, so that its receiver finds the new mask.
        m_captured = std::move(symbol);
        host->PostCommand(CmdMaskReady);
        break;
    }
    default: break;
    }
}

void CSbvPtSymLib::SetCapturedMask(const CPSrchBitmap* mask)
{
    // The library keeps its own copy; null drops the mask held so far.
    m_captured = mask ? std::make_unique<CPSrchBitmap>(*mask) : nullptr;
}

QImage StandardSymbolStrip()
{
    constexpr int side = CSbvPtSymbol::Side;
    QImage strip(side * CSbvPtSymbol::StdCount, side, QImage::Format_RGB32);
    strip.fill(qRgb(255, 255, 255));
    for (int kind = 0; kind < CSbvPtSymbol::StdCount; ++kind) {
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                // Each kind fills its own 32 columns, kind 4 those from 128 to 159, so cutting the
                // strip from the left gives the kind back as the old index.
                if (StdPixel(kind, x, y))
                    strip.setPixel(kind * side + x, y, qRgb(0, 0, 0));
            }
        }
    }
    return strip;
}

const QStringList& StandardSymbolDescs()
{
    static const QStringList descs = [] {
        QStringList names;
        FillPtStyleNames(names);
        return names;
    }();
    return descs;
}

const QStringList& StandardSymbolGuids()
{
    // The position in this list is the old index, so the order must stay. FindByGuid compares case
    // too, so the mixed-case letters matter.
    static const QStringList guids = {
        QStringLiteral("01F47AD1-64BF-4997-8D0E-99FE2D1281D4"), QStringLiteral("D644BBBC-0D7E-4354-86F2-28A9007B5EA7"),
        QStringLiteral("BBBF1470-E067-445a-84E1-53B233013DC9"), QStringLiteral("CCF01196-36E8-42b8-BBD8-3EF79B934F1A"),
        QStringLiteral("BF103ECB-A307-46fc-BC42-C23CFA779674"), QStringLiteral("C8AAAA9D-E1FB-436b-8B6A-41B9EFB7576A"),
        QStringLiteral("36C0E56E-217D-4d66-9983-276D1BF17F01"), QStringLiteral("A4B12FEC-BD6E-4936-B1B8-E40EEC65A507"),
        QStringLiteral("FBC43FD5-8AEE-438f-A781-911FB8210561"),
    };
    return guids;
}

bool ConvertSymbolStrip(const QImage& image, const QStringList* descs, QString& message, const QString* file,
                        int first)
{
    // One known format lets the scan lines below be read as QRgb values.
    const QImage strip = image.convertToFormat(QImage::Format_RGB32);
    const int w = strip.width(), h = strip.height();
    // A square image counts as vertical, which makes no difference: it holds one picture either
    // way.
    const bool horizontal = h < w;
    const int size = horizontal ? h : w;
    if (size != 16 && size != 32) {
        message = QStringLiteral("Bitmap is not 16 or 32 bits wide or high");
        return false;
    }
    // A remainder is ignored: a strip of 100 by 32 gives three pictures, and its last four columns
    // are dropped.
    const int count = horizontal ? w / h : h / w;
    const int scale = CSbvPtSymbol::Side / size;
    CRStrmTxtOut out;
    if (file && !out.Open(*file)) {
        message = QStringLiteral("Could not open output file:\n    %1").arg(*file);
        return false;
    }
    RPtSymStore* stds = Store();
    for (int i = 0; i < count; ++i) {
        CSbvPtSymbol symbol;
        // Starts all white, as a set bit is white; the loops below clear the bits of dark pixels.
        QByteArray picture(CSbvPtSymbol::PictureBytes, char(0xFF));
        const int ox = horizontal ? i * size : 0, oy = horizontal ? 0 : i * size;
        for (int y = 0; y < size; ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(strip.constScanLine(oy + y));
            for (int x = 0; x < size; ++x) {
                const QRgb c = row[ox + x];
                // A pixel stays white when red and green are both full, whatever its blue; any
                // other, even a light grey of 254, turns black.
                if (qRed(c) == 255 && qGreen(c) == 255)
                    continue;
                // At scale 2 a source pixel becomes a 2 by 2 block: x 3, y 5 fills columns 6 and 7
                // of rows 10 and 11.
                for (int py = y * scale; py < (y + 1) * scale; ++py) {
                    for (int px = x * scale; px < (x + 1) * scale; ++px) {
                        char& byte = picture[py * CSbvPtSymbol::RowBytes + px / 8];
                        // The leftmost pixel is the highest bit: px 10 falls in byte 1 of its row,
                        // with mask 0x80 >> 2 = 0x20.
                        byte = char(uchar(byte) & ~(0x80 >> (px % 8)));
                    }
                }
            }
        }
        symbol.SetBits(picture);
        if (first >= 0)
            symbol.IdxOld = first + i;
        if (descs && i < descs->size())
            symbol.Desc = descs->at(i);
        const QStringList& guids = StandardSymbolGuids();
        // Only a strip starting at 0 takes the fixed GUIDs, by position; other symbols get a new
        // one on each conversion.
        symbol.Guid = first == 0 && i < guids.size() ? guids[i] : NewGuidText();
        if (file) {
            out.BeginObject(QStringLiteral("PtSym"));
            symbol.Write(out);
            out.EndObject();
            // Writing to a file ends the round here, so it needs neither a store nor a new ID.
            continue;
        }
        // A symbol the database refuses ends the conversion with its reason.
        if (!stds || !stds->NewStdId(symbol.ID)) {
            message = QStringLiteral("Unable to get a new standards ID");
            return false;
        }
        // Symbols stored in earlier rounds stay in the store, which is why Load lists it again
        // even after a failure.
        if (!stds->AddPtSymbol(symbol, message))
            return false;
    }
    // A failed close counts as a failed write, so true means the file was closed without an error.
    if (file && !out.Close()) {
        message = QStringLiteral("Could not write output file:\n    %1").arg(*file);
        return false;
    }
    return true;
}
