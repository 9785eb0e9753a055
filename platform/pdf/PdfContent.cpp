// Page objects: the page's content streams interpreted into paths, images, texts, shadings
// and forms (with their own objects), each in its container's space.
#include "platform/pdf/PdfKitImpl.h"

namespace pdfkit {

namespace {

// Forms nest; a file may make them recurse. Deeper levels are left out.
constexpr int kMaxFormDepth = 16;

// What the operators share while a content stream is read. Path points gather here until a
// painting operator turns them into an object in the current container. The container changes
// while a form is read, but the image list stays that of the page.
struct CollectState {
    fz_matrix ctm = fz_identity;
    std::vector<fz_matrix> saved;
    std::vector<PathPoint> path;
    // Kept transformed, because ClosePath compares it with the stored points, which are
    // transformed too.
    float startX = 0, startY = 0;  // start of the current subpath, container space
    // Kept untransformed, because Op_v passes it back to Op_c, which applies the matrix itself.
    float curX = 0, curY = 0;      // current point, user space of the content
    std::vector<PageObject>* container = nullptr;
    std::vector<fz_image*>* images = nullptr;
    std::vector<pdf_obj*> formStack;
    pdf_document* doc = nullptr;
};

// pdf_new_processor allocates raw memory, so the C++ state lives beside it.
struct Collector {
    // Must stay the first member: MuPDF passes a pointer to it, and St casts that pointer back to
    // the Collector.
    pdf_processor super;
    CollectState* state;
};

CollectState& St(pdf_processor* proc)
{
    return *reinterpret_cast<Collector*>(proc)->state;
}

// Points are transformed as they are added, so a later change of the matrix does not move those
// already in the path. With a matrix that doubles, (10, 5) is stored as (20, 10).
void AddPoint(CollectState& s, float x, float y, int type)
{
    fz_point p = fz_transform_point_xy(x, y, s.ctm);
    s.path.push_back({p.x, p.y, type});
}

// Needs at least one point, which FinishPath checks. Control points of curves count as well, so
// the box can be larger than the curve that is drawn.
Rect BoundsOf(const std::vector<PathPoint>& points)
{
    Rect r{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const PathPoint& p : points) {
        r.x0 = std::min(r.x0, p.x);
        r.y0 = std::min(r.y0, p.y);
        r.x1 = std::max(r.x1, p.x);
        r.y1 = std::max(r.y1, p.y);
    }
    return r;
}

void ClosePath(CollectState& s)
{
    if (s.path.empty())
        return;
    PathPoint& last = s.path.back();
    // A last point already on the start only gets the flag; otherwise a closing line is added.
    // After (0,0), (10,0), (10,10) a line to (0,0) is appended, but if the path had already drawn
    // that line, its end is just marked. The exact comparison works because equal input under the
    // same matrix gives equal results.
    if (last.x == s.startX && last.y == s.startY && last.type != MoveTo) {
        last.type |= CloseFigure;
    } else {
        s.path.push_back({s.startX, s.startY, LineTo | CloseFigure});
    }
}

void FinishPath(CollectState& s, bool keep)
{
    if (keep && !s.path.empty()) {
        PageObject obj;
        obj.kind = ObjectKind::Path;
        obj.rect = BoundsOf(s.path);
        obj.points = std::move(s.path);
        s.container->push_back(std::move(obj));
    }
    // The clear is needed after a keep as well, since a moved-from vector has no guaranteed
    // content, and the next path must start empty.
    s.path.clear();
}

// Used for texts and shadings, which are recorded with an empty rectangle: they show the kind and
// the place in the drawing order, not the extent.
void AddLeaf(CollectState& s, ObjectKind kind, const Rect& rect)
{
    PageObject obj;
    obj.kind = kind;
    obj.rect = rect;
    s.container->push_back(std::move(obj));
}

void AddImage(fz_context* ctx, CollectState& s, fz_image* image)
{
    PageObject obj;
    obj.kind = ObjectKind::Image;
    obj.matrix = {s.ctm.a, s.ctm.b, s.ctm.c, s.ctm.d, s.ctm.e, s.ctm.f};
    // An image fills the unit square of its own space, so the matrix alone gives its place. With
    // {200, 0, 0, 100, 50, 60} the rectangle runs from (50, 60) to (250, 160).
    obj.rect = Rect{0, 0, 1, 1}.Transformed(obj.matrix);
    // The id is the index the image gets in the page's list on the next line, so it must be taken
    // before the push. Images inside forms go into the same list, which keeps ids unique within
    // the page.
    obj.imageId = int(s.images->size());
    // Takes a reference of its own, which the destructor of Page::Impl drops.
    s.images->push_back(fz_keep_image(ctx, image));
    s.container->push_back(std::move(obj));
}

void Op_q(fz_context*, pdf_processor* p)
{
    St(p).saved.push_back(St(p).ctm);
}

void Op_Q(fz_context*, pdf_processor* p)
{
    CollectState& s = St(p);
    // A Q without a matching q is ignored, as there is no matrix to return to.
    if (!s.saved.empty()) {
        s.ctm = s.saved.back();
        s.saved.pop_back();
    }
}

void Op_cm(fz_context*, pdf_processor* p, float a, float b, float c, float d, float e, float f)
{
    CollectState& s = St(p);
    // The new matrix comes first, so it applies before the old one. With a shift of 10 in x
    // already set, a scale by 2 takes x = 3 to 6 and then to 16.
    s.ctm = fz_concat(fz_make_matrix(a, b, c, d, e, f), s.ctm);
}

void Op_m(fz_context*, pdf_processor* p, float x, float y)
{
    CollectState& s = St(p);
    AddPoint(s, x, y, MoveTo);
    s.startX = s.path.back().x;
    s.startY = s.path.back().y;
    s.curX = x;
    s.curY = y;
}

void Op_l(fz_context*, pdf_processor* p, float x, float y)
{
    CollectState& s = St(p);
    AddPoint(s, x, y, LineTo);
    s.curX = x;
    s.curY = y;
}

// A curve is stored as three BezierTo points in a row, two controls and the end; its start is the
// point before them.
void Op_c(fz_context*, pdf_processor* p, float x1, float y1, float x2, float y2, float x3, float y3)
{
    CollectState& s = St(p);
    AddPoint(s, x1, y1, BezierTo);
    AddPoint(s, x2, y2, BezierTo);
    AddPoint(s, x3, y3, BezierTo);
    s.curX = x3;
    s.curY = y3;
}

// The first control point is the current point.
void Op_v(fz_context* ctx, pdf_processor* p, float x2, float y2, float x3, float y3)
{
    CollectState& s = St(p);
    Op_c(ctx, p, s.curX, s.curY, x2, y2, x3, y3);
}

// The second control point coincides with the end of the curve.
void Op_y(fz_context* ctx, pdf_processor* p, float x1, float y1, float x3, float y3)
{
    Op_c(ctx, p, x1, y1, x3, y3, x3, y3);
}

void Op_h(fz_context*, pdf_processor* p)
{
    ClosePath(St(p));
}

void Op_re(fz_context*, pdf_processor* p, float x, float y, float w, float h)
{
    CollectState& s = St(p);
    AddPoint(s, x, y, MoveTo);
    s.startX = s.path.back().x;
    s.startY = s.path.back().y;
    AddPoint(s, x + w, y, LineTo);
    AddPoint(s, x + w, y + h, LineTo);
    AddPoint(s, x, y + h, LineTo);
    // The start is repeated as a fifth point that carries the close flag. For 10 20 30 40 the
    // points are (10,20), (40,20), (40,60), (10,60) and (10,20). A negative width or height needs
    // no special case, since BoundsOf sorts the edges.
    AddPoint(s, x, y, LineTo | CloseFigure);
    s.curX = x;
    s.curY = y;
}

// Serves filling, stroking and both together; the object does not record which of them it was.
void Op_paint(fz_context*, pdf_processor* p)
{
    FinishPath(St(p), true);
}

void Op_closePaint(fz_context*, pdf_processor* p)
{
    ClosePath(St(p));
    FinishPath(St(p), true);
}

// Ends a path that is not painted, for example one used only for clipping, so it leaves no object.
void Op_n(fz_context*, pdf_processor* p)
{
    FinishPath(St(p), false);
}

void Op_textShown(CollectState& s)
{
    AddLeaf(s, ObjectKind::Text, {});
}

// One operator gives one text object, however many strings its array holds.
void Op_TJ(fz_context*, pdf_processor* p, pdf_obj*)
{
    Op_textShown(St(p));
}

void Op_Tj(fz_context*, pdf_processor* p, char*, size_t)
{
    Op_textShown(St(p));
}

void Op_dquote(fz_context*, pdf_processor* p, float, float, char*, size_t)
{
    Op_textShown(St(p));
}

void Op_BI(fz_context* ctx, pdf_processor* p, fz_image* image, const char*)
{
    AddImage(ctx, St(p), image);
}

void Op_Do_image(fz_context* ctx, pdf_processor* p, const char*, fz_image* image)
{
    AddImage(ctx, St(p), image);
}

void Op_sh(fz_context*, pdf_processor* p, const char*, fz_shade*)
{
    AddLeaf(St(p), ObjectKind::Shading, {});
}

void Op_Do_form(fz_context* ctx, pdf_processor* p, const char*, pdf_obj* form, pdf_obj* pageRes)
{
    CollectState& s = St(p);
    if (int(s.formStack.size()) >= kMaxFormDepth)
        return;
    // A form that is already being read is skipped, so one that draws itself does not start over.
    for (pdf_obj* open : s.formStack) {
        if (open == form)
            return;
    }
    // Maps the form's space through its own matrix and then the current one into the container's
    // space, where the rectangle of the form is kept.
    const fz_matrix formMatrix = fz_concat(pdf_xobject_matrix(ctx, form), s.ctm);
    const fz_rect bbox = fz_transform_rect(pdf_xobject_bbox(ctx, form), formMatrix);
    pdf_obj* res = pdf_xobject_resources(ctx, form);
    // A form without resources of its own uses those of the page that draws it.
    if (!res)
        res = pageRes;

    PageObject obj;
    obj.kind = ObjectKind::Form;
    obj.matrix = {formMatrix.a, formMatrix.b, formMatrix.c, formMatrix.d, formMatrix.e, formMatrix.f};
    obj.rect = {bbox.x0, bbox.y0, bbox.x1, bbox.y1};
    s.container->push_back(std::move(obj));

    // The form's own objects are kept in the form's space.
    std::vector<PageObject>* parent = s.container;
    const fz_matrix parentCtm = s.ctm;
    const size_t savedDepth = s.saved.size();
    // The pointer stays valid while the form is read, because new objects go into the children and
    // the parent's vector does not grow until the container is set back.
    s.container = &parent->back().children;
    // Starting from the identity keeps children relative to the form, so placing one on the page
    // takes the matrix of each form around it.
    s.ctm = fz_identity;
    s.path.clear();
    s.formStack.push_back(form);
    pdf_process_contents(ctx, p, s.doc, res, form, nullptr);
    s.formStack.pop_back();
    s.path.clear();
    s.saved.resize(savedDepth);
    s.ctm = parentCtm;
    s.container = parent;
}

}  // namespace

// Reads the content at the first call and answers later calls from the stored result. The list
// belongs to the page and must not be used after it; nullptr means that the content could not be
// read, while a page without content gives an empty list.
const std::vector<PageObject>* Page::Objects()
{
    Impl& impl = *m_impl;
    if (impl.contentRead)
        return impl.objects ? &*impl.objects : nullptr;
    // Set before the reading, so that a page that failed is not interpreted again at each call.
    impl.contentRead = true;

    fz_context* ctx = impl.owner->ctx;
    std::vector<PageObject> objects;
    CollectState state;
    state.container = &objects;
    state.images = &impl.images;
    state.doc = impl.owner->doc;
    // Page space is PDF user space moved so that the shown box starts at the origin.
    state.ctm = fz_translate(-impl.originX, -impl.originY);

    Collector* proc = nullptr;
    int ok = 1;
    fz_var(ok);
    fz_var(proc);
    fz_try(ctx)
    {
        pdf_page* ppage = pdf_page_from_fz_page(ctx, impl.page);
        // The size asked for is that of Collector, which leaves room for the state pointer behind
        // MuPDF's own part.
        proc = static_cast<Collector*>(pdf_new_processor(ctx, sizeof(Collector)));
        proc->state = &state;
        pdf_processor* p = &proc->super;
        p->usage = "View";
        p->op_q = Op_q;
        p->op_Q = Op_Q;
        p->op_cm = Op_cm;
        p->op_m = Op_m;
        p->op_l = Op_l;
        p->op_c = Op_c;
        p->op_v = Op_v;
        p->op_y = Op_y;
        p->op_h = Op_h;
        p->op_re = Op_re;
        p->op_S = Op_paint;
        p->op_F = Op_paint;
        p->op_f = Op_paint;
        p->op_fstar = Op_paint;
        p->op_B = Op_paint;
        p->op_Bstar = Op_paint;
        p->op_s = Op_closePaint;
        p->op_b = Op_closePaint;
        p->op_bstar = Op_closePaint;
        p->op_n = Op_n;
        p->op_TJ = Op_TJ;
        p->op_Tj = Op_Tj;
        // This operator also moves to the next line, but positions of text are not kept, so it can
        // share the handler.
        p->op_squote = Op_Tj;
        p->op_dquote = Op_dquote;
        p->op_BI = Op_BI;
        p->op_Do_image = Op_Do_image;
        p->op_sh = Op_sh;
        p->op_Do_form = Op_Do_form;
        pdf_obj* contents = pdf_page_contents(ctx, ppage);
        // The resources come before the stream, whatever the declaration's names suggest.
        if (contents)
            pdf_process_contents(ctx, p, ppage->doc, pdf_page_resources(ctx, ppage), contents, nullptr);
        pdf_close_processor(ctx, p);
    }
    fz_always(ctx)
    {
        // Runs after success and after an error alike; the processor is still null if creating it
        // failed.
        pdf_drop_processor(ctx, proc ? &proc->super : nullptr);
    }
    fz_catch(ctx)
    {
        ok = 0;
    }
    // Objects are published only after the whole content was read, so callers do not see half a
    // page. Images collected before an error stay in the page's list and are released with it.
    if (ok)
        impl.objects = std::move(objects);
    return impl.objects ? &*impl.objects : nullptr;
}

namespace {

// Image ids are indexes into the list of one page and mean nothing in a copy that outlives it, so
// they become -1 at every level of nested forms.
void DropImageIds(std::vector<PageObject>& objects)
{
    for (PageObject& obj : objects) {
        obj.imageId = -1;
        DropImageIds(obj.children);
    }
}

}  // namespace

// Opens the document for this one call and closes it again. No value means that the file, the
// password, the page index or the content failed; an empty vector is a page without objects.
std::optional<std::vector<PageObject>> ReadPageObjects(const QString& path, const QByteArray& password, int index)
{
    std::unique_ptr<Document> doc = Document::Open(path);
    // The password is tried only when the document asks for one, so any value will do for a file
    // without protection.
    if (!doc || (doc->NeedsPassword() && !doc->Authenticate(password)))
        return std::nullopt;
    // Declared after the document and therefore destroyed before it, which is required: the page
    // releases its MuPDF objects through the document's context.
    std::unique_ptr<Page> page = doc->LoadPage(index);
    const std::vector<PageObject>* objects = page ? page->Objects() : nullptr;
    if (!objects)
        return std::nullopt;
    // The list belongs to the page, which is gone when this function returns, so the caller gets a
    // copy.
    std::vector<PageObject> copy = *objects;
    DropImageIds(copy);
    return copy;
}

}  // namespace pdfkit
