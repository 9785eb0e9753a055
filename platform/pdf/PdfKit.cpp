// The kit's context, documents, passwords, pages, rendering and outline over MuPDF.
// MuPDF reports errors by longjmp: code between fz_try and fz_catch keeps no C++ object that
// needs destruction.
#include "platform/pdf/PdfKitImpl.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace pdfkit {

namespace {

std::mutex g_startMutex;
std::mutex g_locks[FZ_LOCK_MAX];
fz_context* g_base = nullptr;
bool g_started = false;

void LockKit(void*, int lock)
{
    g_locks[lock].lock();
}

void UnlockKit(void*, int lock)
{
    g_locks[lock].unlock();
}

// MuPDF's own messages would go to standard error; failures reach callers as results.
void QuietMessage(void*, const char*)
{
}

fz_matrix ToFz(const Matrix& m)
{
    return fz_make_matrix(m.a, m.b, m.c, m.d, m.e, m.f);
}

int NormaliseRotation(int degrees)
{
    int r = degrees % 360;
    if (r < 0)
        r += 360;
    r = 90 * ((r + 45) / 90);
    return (r >= 360 ? 0 : r) / 90;
}

// The result of a MuPDF call that answers an int, or 0 when it throws.
template <class Call>
int TryInt(fz_context* ctx, Call call)
{
    int result = 0;
    fz_var(result);
    fz_try(ctx)
    {
        result = call();
    }
    fz_catch(ctx)
    {
        result = 0;
    }
    return result;
}

// The page an outline entry goes to (-1 for none) and whether it zooms onto a rectangle.
int OutlineTarget(fz_context* ctx, fz_document* doc, fz_outline* node, int* fitsRect)
{
    int page = -1;
    int fits = 0;
    fz_var(page);
    fz_var(fits);
    if (!node->uri || fz_is_external_link(ctx, node->uri))
        return -1;
    fz_try(ctx)
    {
        page = fz_page_number_from_location(ctx, doc, node->page);
        fz_link_dest dest = fz_resolve_link_dest(ctx, doc, node->uri);
        fits = dest.type == FZ_LINK_DEST_FIT_R;
    }
    fz_catch(ctx)
    {
        page = -1;
    }
    *fitsRect = fits;
    return page;
}

void ConvertOutline(fz_context* ctx, fz_document* doc, fz_outline* first, std::vector<OutlineItem>& out,
                    int depth)
{
    // Outlines are trees of any depth in a file; a bound keeps a hostile one off the stack.
    for (fz_outline* node = first; node && depth < 64; node = node->next) {
        OutlineItem item;
        item.title = QString::fromUtf8(node->title ? node->title : "");
        int fitsRect = 0;
        item.page = OutlineTarget(ctx, doc, node, &fitsRect);
        item.fitsRect = fitsRect != 0;
        ConvertOutline(ctx, doc, node->down, item.children, depth + 1);
        out.push_back(std::move(item));
    }
}

void CountWarning(void* user, const char*)
{
    ++*static_cast<int*>(user);
}

// Whether the stream reads to its end; decoded through its filters a chunk at a time, so that
// a large picture costs no memory.
bool StreamReadsWhole(fz_context* ctx, pdf_obj* obj)
{
    if (!pdf_is_stream(ctx, obj))
        return false;
    fz_stream* stm = nullptr;
    int ok = 0;
    fz_var(stm);
    fz_var(ok);
    fz_try(ctx)
    {
        stm = pdf_open_stream(ctx, obj);
        while (fz_skip(ctx, stm, 1 << 16) > 0) {
        }
        ok = 1;
    }
    fz_always(ctx)
    {
        fz_drop_stream(ctx, stm);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    return ok != 0;
}

// Whether the page's object, and with streams its content streams and the pictures and forms
// it draws, can be read whole.
bool PageReadsWhole(fz_context* ctx, pdf_document* doc, int index, bool streams)
{
    int ok = 0;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_obj* page = pdf_lookup_page_obj(ctx, doc, index);
        ok = pdf_is_dict(ctx, page);
        pdf_obj* contents = streams ? pdf_dict_get(ctx, page, PDF_NAME(Contents)) : nullptr;
        if (pdf_is_array(ctx, contents)) {
            for (int i = 0; ok && i < pdf_array_len(ctx, contents); ++i)
                ok = StreamReadsWhole(ctx, pdf_array_get(ctx, contents, i));
        } else if (ok && contents) {
            ok = StreamReadsWhole(ctx, contents);
        }
        pdf_obj* resources = streams ? pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources)) : nullptr;
        pdf_obj* xobjects = pdf_dict_get(ctx, resources, PDF_NAME(XObject));
        for (int i = 0; ok && i < pdf_dict_len(ctx, xobjects); ++i)
            ok = StreamReadsWhole(ctx, pdf_dict_get_val(ctx, xobjects, i));
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    return ok != 0;
}

// The pages the page tree holds, counted leaf by leaf without trusting its counts: each node
// is visited once, so a tree that loops or lies ends within the file's objects.
int CountPageLeaves(fz_context* ctx, pdf_document* doc, int objects)
{
    std::vector<pdf_obj*> nodes;
    std::vector<char> seen(size_t(std::max(objects, 0)) + 1, 0);
    int leaves = 0;
    int visits = 0;
    fz_var(leaves);
    fz_try(ctx)
    {
        nodes.push_back(pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages"));
        while (!nodes.empty() && visits++ <= objects) {
            pdf_obj* node = nodes.back();
            nodes.pop_back();
            if (pdf_is_indirect(ctx, node)) {
                const int num = pdf_to_num(ctx, node);
                if (num <= 0 || num > objects || seen[size_t(num)])
                    continue;
                seen[size_t(num)] = 1;
            }
            if (!pdf_is_dict(ctx, node))
                continue;
            pdf_obj* kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
            if (pdf_is_array(ctx, kids)) {
                for (int i = pdf_array_len(ctx, kids) - 1; i >= 0; --i)
                    nodes.push_back(pdf_array_get(ctx, kids, i));
            } else if (pdf_name_eq(ctx, pdf_dict_get(ctx, node, PDF_NAME(Type)), PDF_NAME(Page))) {
                ++leaves;
            }
        }
    }
    fz_catch(ctx)
    {
    }
    return leaves;
}

}  // namespace

Matrix Matrix::Concat(const Matrix& next) const
{
    fz_matrix m = fz_concat(ToFz(*this), ToFz(next));
    return {m.a, m.b, m.c, m.d, m.e, m.f};
}

Matrix Matrix::Inverted() const
{
    const double det = double(a) * d - double(b) * c;
    if (std::fabs(det) < 1e-12)
        return {};
    fz_matrix m = fz_invert_matrix(ToFz(*this));
    return {m.a, m.b, m.c, m.d, m.e, m.f};
}

void Matrix::Transform(float& x, float& y) const
{
    const float nx = x * a + y * c + e;
    const float ny = x * b + y * d + f;
    x = nx;
    y = ny;
}

Rect Rect::Transformed(const Matrix& m) const
{
    fz_rect r = fz_transform_rect(fz_make_rect(x0, y0, x1, y1), ToFz(m));
    return {r.x0, r.y0, r.x1, r.y1};
}

bool Rect::Overlaps(const Rect& o) const
{
    return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1;
}

bool Start()
{
    std::lock_guard<std::mutex> guard(g_startMutex);
    g_started = true;
    return true;
}

void Stop()
{
    std::lock_guard<std::mutex> guard(g_startMutex);
    g_started = false;
    if (g_base) {
        fz_drop_context(g_base);
        g_base = nullptr;
    }
}

bool IsStarted()
{
    std::lock_guard<std::mutex> guard(g_startMutex);
    return g_started;
}

fz_context* CloneKitContext()
{
    std::lock_guard<std::mutex> guard(g_startMutex);
    if (!g_started)
        return nullptr;
    // MuPDF's context is made with the first document, not at the start of the program.
    if (!g_base) {
        fz_locks_context locks{nullptr, LockKit, UnlockKit};
        g_base = fz_new_context(nullptr, &locks, FZ_STORE_DEFAULT);
        if (!g_base)
            return nullptr;
        fz_set_error_callback(g_base, QuietMessage, nullptr);
        fz_set_warning_callback(g_base, QuietMessage, nullptr);
    }
    return fz_clone_context(g_base);
}

Document::Impl::~Impl()
{
    if (doc)
        fz_drop_document(ctx, &doc->super);
    if (ctx)
        fz_drop_context(ctx);
}

Document::Document(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}

Document::~Document() = default;

std::unique_ptr<Document> Document::Open(const QString& path)
{
    auto impl = std::make_unique<Impl>();
    impl->ctx = CloneKitContext();
    if (!impl->ctx)
        return nullptr;
    fz_set_warning_callback(impl->ctx, CountWarning, &impl->warnings);
    const QByteArray name = QFile::encodeName(path);
    fz_context* ctx = impl->ctx;
    pdf_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, name.constData());
    }
    fz_catch(ctx)
    {
        doc = nullptr;
    }
    if (!doc)
        return nullptr;
    impl->doc = doc;
    // The page tree's count is the file's claim, and MuPDF sizes its own tables by it: each page
    // is an object of its own, so a claim beyond the file's objects is replaced, in memory, by
    // the pages the tree holds.
    const int claimed = TryInt(ctx, [&] { return pdf_count_pages(ctx, doc); });
    const int objects = TryInt(ctx, [&] { return pdf_xref_len(ctx, doc); });
    if (claimed > objects) {
        const int leaves = CountPageLeaves(ctx, doc, objects);
        fz_try(ctx)
        {
            pdf_dict_put_int(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages"), PDF_NAME(Count), leaves);
        }
        fz_catch(ctx)
        {
            return nullptr;
        }
        impl->claimedPages = claimed;
    }
    return std::unique_ptr<Document>(new Document(std::move(impl)));
}

bool Document::NeedsPassword() const
{
    fz_context* ctx = m_impl->ctx;
    fz_document* doc = &m_impl->doc->super;
    return TryInt(ctx, [&] { return fz_needs_password(ctx, doc); }) != 0;
}

bool Document::Authenticate(const QByteArray& password)
{
    fz_context* ctx = m_impl->ctx;
    fz_document* doc = &m_impl->doc->super;
    const char* text = password.constData();  // QByteArray keeps a terminating NUL
    return TryInt(ctx, [&] { return fz_authenticate_password(ctx, doc, text); }) != 0;
}

int Document::ClaimedPageCount() const
{
    return m_impl->claimedPages >= 0 ? m_impl->claimedPages : PageCount();
}

std::vector<int> Document::UnreadablePages()
{
    std::vector<int> pages;
    fz_context* ctx = m_impl->ctx;
    pdf_document* doc = m_impl->doc;
    const int count = PageCount();
    // A file MuPDF did not repair has its streams whole; only a page tree that counts more
    // pages than it holds leaves pages to look for.
    const bool repaired = TryInt(ctx, [&] { return pdf_was_repaired(ctx, doc); }) != 0;
    if (!repaired && CountPageLeaves(ctx, doc, TryInt(ctx, [&] { return pdf_xref_len(ctx, doc); })) >= count)
        return pages;
    for (int i = 0; i < count; ++i) {
        // A warning of MuPDF on the way means a part it had to leave out.
        fz_flush_warnings(ctx);
        const int before = m_impl->warnings;
        if (!PageReadsWhole(ctx, doc, i, repaired) || m_impl->warnings != before)
            pages.push_back(i);
    }
    return pages;
}

int Document::PageCount() const
{
    fz_context* ctx = m_impl->ctx;
    return std::max(TryInt(ctx, [&] { return fz_count_pages(ctx, &m_impl->doc->super); }), 0);
}

quint32 Document::Permissions() const
{
    pdf_document* doc = m_impl->doc;
    if (!doc->crypt)
        return 0xFFFFFFFFu;
    return quint32(pdf_crypt_permissions(m_impl->ctx, doc->crypt));
}

std::vector<OutlineItem> Document::Outline()
{
    std::vector<OutlineItem> items;
    fz_context* ctx = m_impl->ctx;
    fz_document* doc = &m_impl->doc->super;
    fz_outline* outline = nullptr;
    fz_var(outline);
    fz_try(ctx)
    {
        outline = fz_load_outline(ctx, doc);
    }
    fz_catch(ctx)
    {
        outline = nullptr;
    }
    if (outline) {
        ConvertOutline(ctx, doc, outline, items, 0);
        fz_drop_outline(ctx, outline);
    }
    return items;
}

std::unique_ptr<Page> Document::LoadPage(int index)
{
    if (index < 0 || index >= PageCount())
        return nullptr;
    fz_context* ctx = m_impl->ctx;
    fz_page* page = nullptr;
    fz_rect bounds{};
    fz_rect box{};
    fz_matrix pageCtm{};
    int rotate = 0;
    fz_var(page);
    fz_var(rotate);
    fz_try(ctx)
    {
        page = fz_load_page(ctx, &m_impl->doc->super, index);
        bounds = fz_bound_page(ctx, page);
        pdf_page* ppage = pdf_page_from_fz_page(ctx, page);
        pdf_page_transform(ctx, ppage, &box, &pageCtm);
        rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, ppage->obj, PDF_NAME(Rotate)));
    }
    fz_catch(ctx)
    {
        if (page)
            fz_drop_page(ctx, page);
        page = nullptr;
    }
    if (!page)
        return nullptr;
    auto impl = std::make_unique<Page::Impl>();
    impl->owner = m_impl.get();
    impl->page = page;
    impl->width = bounds.x1 - bounds.x0;
    impl->height = bounds.y1 - bounds.y0;
    impl->originX = box.x0;
    impl->originY = box.y0;
    impl->rotation = NormaliseRotation(rotate);
    return std::unique_ptr<Page>(new Page(std::move(impl)));
}

Page::Impl::~Impl()
{
    fz_context* ctx = owner->ctx;
    for (fz_image* image : images)
        fz_drop_image(ctx, image);
    if (list)
        fz_drop_display_list(ctx, list);
    if (page)
        fz_drop_page(ctx, page);
}

Page::Page(std::unique_ptr<Impl> impl) : m_impl(std::move(impl))
{
}

Page::~Page() = default;

float Page::Width() const
{
    return m_impl->width;
}

float Page::Height() const
{
    return m_impl->height;
}

int Page::Rotation() const
{
    return m_impl->rotation;
}

bool Page::Render(const Matrix& ctm, unsigned char* bgra, int width, int height, int stride)
{
    if (!bgra || width <= 0 || height <= 0 || stride < width * 4)
        return false;
    fz_context* ctx = m_impl->owner->ctx;
    fz_display_list* list = m_impl->list;
    fz_pixmap* pix = nullptr;
    fz_device* dev = nullptr;
    int ok = 1;
    fz_var(ok);
    fz_var(list);
    fz_var(pix);
    fz_var(dev);
    fz_try(ctx)
    {
        // The first frame is drawn straight from the page, so it waits for no recording; the
        // second records the page once and every later frame replays that list.
        if (!list && m_impl->rendered) {
            list = fz_new_display_list_from_page(ctx, m_impl->page);
            m_impl->list = list;
        }
        pix = fz_new_pixmap_with_data(ctx, fz_device_bgr(ctx), width, height, nullptr, 1, stride, bgra);
        dev = fz_new_draw_device(ctx, fz_identity, pix);
        if (list)
            fz_run_display_list(ctx, list, dev, ToFz(ctm), fz_infinite_rect, nullptr);
        else
            fz_run_page(ctx, m_impl->page, dev, ToFz(ctm), nullptr);
        fz_close_device(ctx, dev);
        m_impl->rendered = true;
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_pixmap(ctx, pix);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    return ok != 0;
}

bool Page::GetImageInfo(int imageId, ImageInfo* info) const
{
    if (imageId < 0 || imageId >= int(m_impl->images.size()) || !info)
        return false;
    const fz_image* image = m_impl->images[size_t(imageId)];
    info->width = image->w;
    info->height = image->h;
    info->bitsPerComponent = image->bpc;
    info->components = image->n;
    info->isMask = image->imagemask != 0;
    return true;
}

bool Page::DecodeImage(int imageId, GreyImage* out, qint64 maxPixels) const
{
    if (imageId < 0 || imageId >= int(m_impl->images.size()) || !out)
        return false;
    fz_context* ctx = m_impl->owner->ctx;
    fz_image* image = m_impl->images[size_t(imageId)];
    if (image->w <= 0 || image->h <= 0 || qint64(image->w) * image->h > maxPixels)
        return false;
    fz_pixmap* pix = nullptr;
    fz_pixmap* grey = nullptr;
    fz_var(pix);
    fz_var(grey);
    int ok = 1;
    fz_var(ok);
    fz_try(ctx)
    {
        pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
        if (pix->n != 1 || pix->alpha || fz_colorspace_type(ctx, pix->colorspace) != FZ_COLORSPACE_GRAY)
            grey = fz_convert_pixmap(ctx, pix, fz_device_gray(ctx), nullptr, nullptr, fz_default_color_params, 0);
        else
            grey = fz_keep_pixmap(ctx, pix);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    if (ok) {
        const int w = grey->w;
        const int h = grey->h;
        out->width = w;
        out->height = h;
        out->pixels.resize(qsizetype(w) * h);
        for (int y = 0; y < h; ++y) {
            const unsigned char* src = grey->samples + qsizetype(y) * grey->stride;
            unsigned char* dst = reinterpret_cast<unsigned char*>(out->pixels.data()) + qsizetype(y) * w;
            if (grey->n == 1) {
                std::copy(src, src + w, dst);
            } else {
                for (int x = 0; x < w; ++x)
                    dst[x] = src[x * grey->n];
            }
        }
    }
    fz_drop_pixmap(ctx, grey);
    fz_drop_pixmap(ctx, pix);
    return ok != 0;
}

}  // namespace pdfkit
