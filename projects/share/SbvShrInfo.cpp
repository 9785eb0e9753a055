// The shared information: built from the open drawing, written as XML, read back element by
// element.
#include "projects/share/SbvShrInfo.h"

#include "foundation/StrmTxt.h"
#include "model/doxels/SbvDox.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/drawing/SorbelDwg.h"
#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/SbvExtStd.h"
#include "model/records/Trace.h"
#include "online/xml/SbvXmlWriter.h"
#include "stores/xfer/SbvProjXfer.h"

namespace {

// Collects what a receiver needs to show shared doxels and turns it into XML and back. AddDrawing
// takes the project record, its FTP settings and, through SetFromDwg and AddDox, the doxels with
// their scales and extensions, all held as copies. Build puts each record as property-stream text
// into its own XML element, and the Read methods take one such text per call. The order of the
// scales carries meaning, so writing and reading both keep it. The names below are indexed by the
// Method values and must stay in that order.
const char* const kMethods[] = {"", "Guid", "RemID", "Ftp"};

std::unique_ptr<CSbvExtStd> CopyExt(const CSbvExtStd& std)
{
    return std.Copy();
}

// Copies through a property stream, so exactly what WriteProps writes and ReadProps takes back
// reaches the target.
void CopyTag(const CSbvDwgTag& from, CSbvDwgTag& to)
{
    CRStrmStrOut out;
    from.WriteProps(out);
    CRStrmStrIn in(out.GetBuffer());
    to.ReadProps(in);
}

}  // namespace

// --- a shared drawing ---------------------------------------------------------------------------

CSbvShrDwg::CSbvShrDwg(CSbvShrInfo& owner) : m_owner(owner) {}

// The owner is a reference and cannot be changed later, so the copy is bound to the new owner here
// instead of taking the one of the source.
CSbvShrDwg::CSbvShrDwg(const CSbvShrDwg& other, CSbvShrInfo& owner) : m_owner(owner), m_view(other.m_view)
{
    CopyTag(other.m_tag, m_tag);
    for (const auto& scale : other.m_scales)
        m_scales.push_back(std::make_unique<CRScaleDet>(*scale));
    for (const auto& ext : other.m_exts) {
        if (auto copy = CopyExt(*ext))
            m_exts.push_back(std::move(copy));
    }
    for (const auto& dox : other.m_doxs)
        m_doxs.push_back(dox->Clone());
}

CSbvShrDwg::~CSbvShrDwg() = default;

void CSbvShrDwg::SetFromDwg(const CSorbelDwg& dwg, const QString& view)
{
    m_view = view;
    m_tag.SetFromDwg(dwg.GetVals());
    if (const CSbvDox* edited = dwg.GetEditDox()) {
        AddDox(*edited, dwg);
        return;
    }
    for (const auto& dox : dwg.GetDoxs()) {
        if (dox->IsSelected())
            AddDox(*dox, dwg);
    }
}

void CSbvShrDwg::AddDox(const CSbvDox& dox, const CSorbelDwg& dwg)
{
    const CRTrace* trace = dox.GetTrace();
    const QString extId = trace ? trace->GetExtID() : QString();
    if (!extId.isEmpty()) {
        // IDs are compared without regard to case, so two doxels with the same extension share one
        // copy. An extension the standards don't have is left out, but the doxel is still added.
        bool known = false;
        for (const auto& ext : m_exts)
            known = known || ext->ID.compare(extId, Qt::CaseInsensitive) == 0;
        const CSbvExtStd* std = known ? nullptr : CSbvExtMgr::Get().FindStd(extId);
        if (std) {
            if (auto copy = CopyExt(*std))
                m_exts.push_back(std::move(copy));
        }
    }
    if (const auto* tko = dynamic_cast<const CSbvDoxTko*>(&dox)) {
        // When the drawing has a page scale it must go in before any detail scale, because
        // FindScale answers an empty scale ID with the first entry.
        if (m_scales.empty()) {
            if (const CRScaleDet* page = dwg.GetPageScaleDet())
                m_scales.push_back(std::make_unique<CRScaleDet>(*page));
        }
        const QString& scaleId = tko->GetScaleID();
        // An empty ID means no detail scale is named, so it counts as listed and nothing is looked
        // up. Two measurements that both name detail scale "7" add it once: the second finds it in
        // the list.
        bool listed = scaleId.isEmpty();
        for (const auto& scale : m_scales)
            listed = listed || scale->ID == scaleId;
        if (!listed) {
            if (const CRScaleDet* det = dwg.FindDetScale(scaleId, nullptr))
                m_scales.push_back(std::make_unique<CRScaleDet>(*det));
        }
    }
    m_doxs.push_back(dox.Clone());
}

void CSbvShrDwg::ReadDwgTag(const QString& text)
{
    CRStrmStrIn in(text.toUtf8());
    m_tag.ReadProps(in);
}

void CSbvShrDwg::WriteDwgTag(QString& text) const
{
    CRStrmStrOut out;
    m_tag.WriteProps(out);
    text = QString::fromUtf8(out.GetBuffer());
}

void CSbvShrDwg::ReadExt(const QString& text)
{
    CRStrmStrIn in(text.toUtf8());
    // Build wraps each extension in an object, so the stream has to be moved onto that object
    // before ReadStd; text that doesn't start with one adds nothing.
    if (!in.Next() || !in.IsObject())
        return;
    if (auto std = CSbvExtMgr::ReadStd(in))
        m_exts.push_back(std::move(std));
}

void CSbvShrDwg::ReadScale(const QString& text)
{
    CRStrmStrIn in(text.toUtf8());
    auto scale = std::make_unique<CRScaleDet>();
    scale->ReadStrm(in);
    m_scales.push_back(std::move(scale));
}

void CSbvShrDwg::ReadDox(const QString& text)
{
    CRStrmStrIn in(text.toUtf8());
    if (auto dox = ReadDoxel(in, nullptr))
        m_doxs.push_back(std::move(dox));
}

// The scale returned still belongs to this shared drawing and must not be kept longer than it. A
// non-empty ID without a match gives null, not the first scale.
const CRScaleDet* CSbvShrDwg::FindScale(const QString& scaleId) const
{
    if (scaleId.isEmpty())
        return m_scales.empty() ? nullptr : m_scales.front().get();
    for (const auto& scale : m_scales) {
        if (scale->ID == scaleId)
            return scale.get();
    }
    return nullptr;
}

// --- the shared information ------------------------------------------------------------------------

CSbvShrInfo::CSbvShrInfo() = default;

CSbvShrInfo::CSbvShrInfo(const CSbvShrInfo& other) { *this = other; }

CSbvShrInfo& CSbvShrInfo::operator=(const CSbvShrInfo& other)
{
    // Without this check, clearing the drawings below would destroy the source's own list before
    // it is copied.
    if (this == &other)
        return *this;
    m_method = other.m_method;
    m_ftp = other.m_ftp ? std::make_unique<CSbvFtpSite>(*other.m_ftp) : nullptr;
    m_proj = other.m_proj;
    m_dwgs.clear();
    // Each drawing is rebuilt with this object as its owner; a reference to the source's object
    // could outlive it.
    for (const auto& dwg : other.m_dwgs)
        m_dwgs.push_back(std::make_unique<CSbvShrDwg>(*dwg, *this));
    return *this;
}

CSbvShrInfo::~CSbvShrInfo() = default;

void CSbvShrInfo::AddDrawing(const CSbvProj& proj, const CSorbelDwg& dwg, const QString& view)
{
    // Each call replaces the project record, while the shared drawings add up.
    m_proj = proj;
    QString text;
    if (ReadProjFtpSite(proj.ProjID, text, nullptr)) {
        // The file is meant to be sent on: the settings go without the logins' passwords.
        CSbvFtpSite site;
        site.ReadText(text);
        m_ftp = std::make_unique<CSbvFtpSite>(site.WithoutPasswords());
    }
    auto shared = std::make_unique<CSbvShrDwg>(*this);
    shared->SetFromDwg(dwg, view);
    m_dwgs.push_back(std::move(shared));
}

CSbvShrDwg& CSbvShrInfo::AddDrawing()
{
    m_dwgs.push_back(std::make_unique<CSbvShrDwg>(*this));
    return *m_dwgs.back();
}

void CSbvShrInfo::SetMethod(const QString& name)
{
    m_method = MethNone;
    // Starts after MethNone, whose name is the empty text. "RemID" matches at 2 and gives
    // MethRemID; a name that matches nothing leaves the value set above.
    for (int m = MethGuid; m <= MethFtp; ++m) {
        if (name == QLatin1String(kMethods[m]))
            m_method = m;
    }
}

void CSbvShrInfo::ReadProj(const QString& text)
{
    CRStrmStrIn in(text.toUtf8());
    // Passes over whatever comes before the first object and reads that one alone; text without an
    // object leaves the project record as it was.
    while (in.Next()) {
        if (in.IsObject()) {
            // Receives the settings text of the heading and is dropped, because the FTP settings
            // come through ReadFtpSite.
            QString ftpSite;
            ReadProjHeading(in, m_proj, ftpSite);
            return;
        }
    }
}

void CSbvShrInfo::ReadFtpSite(const QString& hex)
{
    auto site = std::make_unique<CSbvFtpSite>();
    // Text that cannot be read leaves the settings held so far in place.
    if (!site->ReadScrambledHex(hex))
        return;
    m_ftp = std::make_unique<CSbvFtpSite>(site->WithoutPasswords());
}

// Writes the method, the project, the FTP settings if there are any, then per drawing its tag,
// extensions, scales and doxels. It ends by finishing the writer, so each run needs a new one.
void CSbvShrInfo::Build(CSbvXmlWriter& xml) const
{
    xml.BeginElement(QStringLiteral("vrnoshare"));
    xml.AddAttr(QStringLiteral("meth"), QLatin1String(kMethods[m_method]));
    {
        CRStrmStrOut out;
        // The project's own settings text stays out: the FTP settings follow on their own.
        WriteProjHeading(out, m_proj, QString());
        xml.BeginElement(QStringLiteral("project"));
        xml.AddCData(QString::fromUtf8(out.GetBuffer()));
        xml.EndElement();
    }
    if (m_ftp) {
        xml.BeginElement(QStringLiteral("ftpinfo"));
        // Passwords are taken out again at this point, so the output does not depend on how the
        // settings were put in.
        xml.AddText(m_ftp->WithoutPasswords().ToScrambledHex());
        xml.EndElement();
    }
    for (const auto& dwg : m_dwgs) {
        xml.BeginElement(QStringLiteral("dwg"));
        xml.AddAttr(QStringLiteral("view"), dwg->GetView());
        QString text;
        dwg->WriteDwgTag(text);
        xml.BeginElement(QStringLiteral("dwgtag"));
        xml.AddCData(text);
        xml.EndElement();
        for (const auto& ext : dwg->GetExts()) {
            CRStrmStrOut out;
            // The object around the header is required: ReadExt ignores text that isn't an object.
            out.BeginObject(QStringLiteral("DoxExt"));
            ext->WriteHdr(out);
            out.EndObject();
            xml.BeginElement(QStringLiteral("ext"));
            xml.AddCData(QString::fromUtf8(out.GetBuffer()));
            xml.EndElement();
        }
        // Written in list order, since the reader appends in file order and FindScale relies on
        // which scale is first.
        for (const auto& scale : dwg->GetScales()) {
            CRStrmStrOut out;
            scale->WriteStrm(out);
            xml.BeginElement(QStringLiteral("scale"));
            xml.AddCData(QString::fromUtf8(out.GetBuffer()));
            xml.EndElement();
        }
        for (const auto& dox : dwg->GetDoxs()) {
            CRStrmStrOut out;
            dox->Write(out, nullptr);
            xml.BeginElement(QStringLiteral("dox"));
            xml.AddCData(QString::fromUtf8(out.GetBuffer()));
            xml.EndElement();
        }
        xml.EndElement();
    }
    xml.Finish();
}

QString CSbvShrInfo::MakeText() const
{
    CSbvXmlWriter xml(true);
    Build(xml);
    return xml.GetOutput();
}

// Runs the same Build as MakeText on a writer of its own, so the file and the text have the same
// elements.
bool CSbvShrInfo::Write(const QString& path, QString* error) const
{
    CSbvXmlWriter xml(true);
    Build(xml);
    return xml.SaveToFile(path, error);
}
