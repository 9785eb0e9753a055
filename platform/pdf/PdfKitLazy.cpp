// The PDF kit, loaded when the program first opens a PDF drawing: a start that shows no PDF maps
// neither the kit nor the libraries under it. Each function of the kit's header is defined here and
// forwards to the kit's own, found by its symbol name.
#include "platform/LazyLib.h"
#include "platform/pdf/PdfKit.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

constexpr char kLib[] = "libplatform_pdf.so";

std::mutex g_loadMutex;
std::atomic<void*> g_kit{nullptr};
bool g_loadTried = false;
// What the program asked of Start and Stop before the kit was loaded.
bool g_startWanted = false;

template <class F>
F KitSymbol(void* kit, const char* name)
{
    return rplat::LazySymbol<F>(kit, kLib, name);
}

// The loaded kit, started when the program started it before; null when it cannot be loaded.
void* Kit()
{
    if (void* kit = g_kit.load(std::memory_order_acquire))
        return kit;
    const std::lock_guard<std::mutex> guard(g_loadMutex);
    if (!g_loadTried) {
        g_loadTried = true;
        void* kit = rplat::OpenLazyLib(kLib);
        if (kit && g_startWanted)
            KitSymbol<bool (*)()>(kit, "_ZN6pdfkit5StartEv")();
        g_kit.store(kit, std::memory_order_release);
    }
    return g_kit.load(std::memory_order_acquire);
}

// The kit's function of that name; the kit must load (its objects exist only when it did).
template <class F>
F Fn(const char* name)
{
    return KitSymbol<F>(Kit(), name);
}

// A member function of the kit as a member pointer: a non-virtual member pointer is the function's
// address and a zero adjustment, so the call passes `this` and any returned object as the kit's own
// code expects them.
template <class M>
M Member(const char* name)
{
    static_assert(sizeof(M) == 2 * sizeof(void*));
    const struct {
        void* address;
        std::ptrdiff_t adjustment;
    } parts{reinterpret_cast<void*>(Fn<void (*)()>(name)), 0};
    M member;
    std::memcpy(&member, &parts, sizeof member);
    return member;
}

}  // namespace

// The destructors, as the kit names its complete-object destructors.
extern "C" void PdfKitPageDestructor(pdfkit::Page* page) __asm__("_ZN6pdfkit4PageD1Ev");
extern "C" void PdfKitDocumentDestructor(pdfkit::Document* document) __asm__("_ZN6pdfkit8DocumentD1Ev");

extern "C" void PdfKitPageDestructor(pdfkit::Page* page)
{
    static const auto fn = Fn<void (*)(pdfkit::Page*)>("_ZN6pdfkit4PageD1Ev");
    fn(page);
}

extern "C" void PdfKitDocumentDestructor(pdfkit::Document* document)
{
    static const auto fn = Fn<void (*)(pdfkit::Document*)>("_ZN6pdfkit8DocumentD1Ev");
    fn(document);
}

namespace pdfkit {

bool Start()
{
    const std::lock_guard<std::mutex> guard(g_loadMutex);
    g_startWanted = true;
    if (void* kit = g_kit.load(std::memory_order_acquire))
        return KitSymbol<bool (*)()>(kit, "_ZN6pdfkit5StartEv")();
    return true;
}

void Stop()
{
    const std::lock_guard<std::mutex> guard(g_loadMutex);
    g_startWanted = false;
    if (void* kit = g_kit.load(std::memory_order_acquire))
        KitSymbol<void (*)()>(kit, "_ZN6pdfkit4StopEv")();
}

bool IsStarted()
{
    const std::lock_guard<std::mutex> guard(g_loadMutex);
    if (void* kit = g_kit.load(std::memory_order_acquire))
        return KitSymbol<bool (*)()>(kit, "_ZN6pdfkit9IsStartedEv")();
    return g_startWanted;
}

Matrix Matrix::Concat(const Matrix& next) const
{
    static const auto fn = Member<Matrix (Matrix::*)(const Matrix&) const>("_ZNK6pdfkit6Matrix6ConcatERKS0_");
    return (this->*fn)(next);
}

Matrix Matrix::Inverted() const
{
    static const auto fn = Member<Matrix (Matrix::*)() const>("_ZNK6pdfkit6Matrix8InvertedEv");
    return (this->*fn)();
}

void Matrix::Transform(float& x, float& y) const
{
    static const auto fn = Member<void (Matrix::*)(float&, float&) const>("_ZNK6pdfkit6Matrix9TransformERfS1_");
    (this->*fn)(x, y);
}

Rect Rect::Transformed(const Matrix& m) const
{
    static const auto fn = Member<Rect (Rect::*)(const Matrix&) const>("_ZNK6pdfkit4Rect11TransformedERKNS_6MatrixE");
    return (this->*fn)(m);
}

bool Rect::Overlaps(const Rect& other) const
{
    static const auto fn = Member<bool (Rect::*)(const Rect&) const>("_ZNK6pdfkit4Rect8OverlapsERKS0_");
    return (this->*fn)(other);
}

float Page::Width() const
{
    static const auto fn = Member<float (Page::*)() const>("_ZNK6pdfkit4Page5WidthEv");
    return (this->*fn)();
}

float Page::Height() const
{
    static const auto fn = Member<float (Page::*)() const>("_ZNK6pdfkit4Page6HeightEv");
    return (this->*fn)();
}

int Page::Rotation() const
{
    static const auto fn = Member<int (Page::*)() const>("_ZNK6pdfkit4Page8RotationEv");
    return (this->*fn)();
}

bool Page::Render(const Matrix& ctm, unsigned char* bgra, int width, int height, int stride)
{
    static const auto fn =
        Member<bool (Page::*)(const Matrix&, unsigned char*, int, int, int)>("_ZN6pdfkit4Page6RenderERKNS_6MatrixEPhiii");
    return (this->*fn)(ctm, bgra, width, height, stride);
}

const std::vector<PageObject>* Page::Objects()
{
    static const auto fn = Member<const std::vector<PageObject>* (Page::*)()>("_ZN6pdfkit4Page7ObjectsEv");
    return (this->*fn)();
}

bool Page::GetImageInfo(int imageId, ImageInfo* info) const
{
    static const auto fn =
        Member<bool (Page::*)(int, ImageInfo*) const>("_ZNK6pdfkit4Page12GetImageInfoEiPNS_9ImageInfoE");
    return (this->*fn)(imageId, info);
}

bool Page::DecodeImage(int imageId, GreyImage* out, qint64 maxPixels) const
{
    static const auto fn =
        Member<bool (Page::*)(int, GreyImage*, qint64) const>("_ZNK6pdfkit4Page11DecodeImageEiPNS_9GreyImageEx");
    return (this->*fn)(imageId, out, maxPixels);
}

std::unique_ptr<Document> Document::Open(const QString& path)
{
    if (!Kit())
        return nullptr;
    static const auto fn = Fn<std::unique_ptr<Document> (*)(const QString&)>("_ZN6pdfkit8Document4OpenERK7QString");
    return fn(path);
}

bool Document::NeedsPassword() const
{
    static const auto fn = Member<bool (Document::*)() const>("_ZNK6pdfkit8Document13NeedsPasswordEv");
    return (this->*fn)();
}

bool Document::Authenticate(const QByteArray& password)
{
    static const auto fn =
        Member<bool (Document::*)(const QByteArray&)>("_ZN6pdfkit8Document12AuthenticateERK10QByteArray");
    return (this->*fn)(password);
}

int Document::PageCount() const
{
    static const auto fn = Member<int (Document::*)() const>("_ZNK6pdfkit8Document9PageCountEv");
    return (this->*fn)();
}

int Document::ClaimedPageCount() const
{
    static const auto fn = Member<int (Document::*)() const>("_ZNK6pdfkit8Document16ClaimedPageCountEv");
    return (this->*fn)();
}

std::vector<int> Document::UnreadablePages()
{
    static const auto fn = Member<std::vector<int> (Document::*)()>("_ZN6pdfkit8Document15UnreadablePagesEv");
    return (this->*fn)();
}

std::unique_ptr<Page> Document::LoadPage(int index)
{
    static const auto fn = Member<std::unique_ptr<Page> (Document::*)(int)>("_ZN6pdfkit8Document8LoadPageEi");
    return (this->*fn)(index);
}

quint32 Document::Permissions() const
{
    static const auto fn = Member<quint32 (Document::*)() const>("_ZNK6pdfkit8Document11PermissionsEv");
    return (this->*fn)();
}

std::vector<OutlineItem> Document::Outline()
{
    static const auto fn = Member<std::vector<OutlineItem> (Document::*)()>("_ZN6pdfkit8Document7OutlineEv");
    return (this->*fn)();
}

std::optional<std::vector<PageObject>> ReadPageObjects(const QString& path, const QByteArray& password, int index)
{
    if (!Kit())
        return std::nullopt;
    static const auto fn = Fn<std::optional<std::vector<PageObject>> (*)(const QString&, const QByteArray&, int)>(
        "_ZN6pdfkit15ReadPageObjectsERK7QStringRK10QByteArrayi");
    return fn(path, password, index);
}

}  // namespace pdfkit
