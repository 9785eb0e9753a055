// The stream forms of the drawing record and the drawing-comparison record in transfer files,
// and the protected form of a drawing's plan-room source.
#include "model/projects/SbvDwgTag.h"

#include "foundation/Kwd.h"
#include "foundation/PathFns.h"
#include "foundation/PrefNames.h"
#include "foundation/SbvPrefs.h"
#include "foundation/Scramble.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"
#include "foundation/ValueList.h"

#include <chrono>

namespace {

// Writes drawing records and drawing comparisons as named properties and reads them back by
// matching names against tables. A drawing's source goes out scrambled together with part of its
// ID, so reading parks that text in m_srcEnc and EndReadProps turns it into Source once the whole
// object is read. The Dnld object is written from the attached source but passed over on reading.
// A comparison packs its alignment into one text, and its reader also takes three adjustment names
// that its writer does not produce.
enum RDwgProp : int {
    PropRot, PropDesc, PropFile, PropUrl, PropID, PropSrc, PropSrcEnc, PropType, PropView, PropBmpX, PropDwgNum,
    PropCurrRID, PropNxtRID, PropPrvRID, PropVers, PropFmts, PropHidden, PropIsSpec, PropPostDate,
};

// RelPath, which WriteProps produces, has no entry, so ReadProp does not take it. The closing
// entry shares its id with PropRot; the null name is what sets it apart.
const RKwdEntry kDwgProps[] = {
    {PropRot, "Rot"},         {PropDesc, "Desc"},       {PropFile, "File"},         {PropUrl, "Url"},
    {PropID, "ID"},           {PropSrc, "Src"},         {PropSrcEnc, "SrcEnc"},     {PropType, "Type"},
    {PropView, "View"},       {PropBmpX, "BmpX"},       {PropDwgNum, "DwgNum"},     {PropCurrRID, "CurrRID"},
    {PropNxtRID, "NxtRID"},   {PropPrvRID, "PrvRID"},   {PropVers, "Vers"},         {PropFmts, "Fmts"},
    {PropHidden, "Hidden"},   {PropIsSpec, "IsSpec"},   {PropPostDate, "PostDate"}, {0, nullptr},
};

// The key that scrambles drawing sources. It hides the source from a casual look at the file;
// it protects nothing, so sources never carry credentials.
QString SourceKey()
{
    // A stored key that is not empty replaces this one. A source has to be read under the key it
    // was written with.
    QString key = QStringLiteral("Albuquerque, New Mexico");
    if (CSbvPrefs* prefs = GetAppPrefs()) {
        QString stored;
        if (prefs->ReadStr(RPref::DwgSrcKey, stored) && !stored.isEmpty())
            key = stored;
    }
    return key;
}

// The part of a drawing ID after its first '.'.
QString IdTail(const QString& id)
{
    // "12.34.5" gives "34.5"; an ID without a dot gives an empty tail.
    const qsizetype dot = id.indexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : id.mid(dot + 1);
}

QString ProtectSource(const QString& docId, const QString& source)
{
    const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now().time_since_epoch())
                           .count();
    // The mask and the padding make the prefix exactly six characters, the number UnprotectSource
    // skips. With ticks 0x1234567, ID "7.42" and source "abc" the plain text is "23456742abc". The
    // changing prefix varies the plain text between writes of the same source.
    const QString plain = QString::asprintf("%06x", unsigned(ticks) & 0xFFFFFFu) + IdTail(docId) + source;
    return ScrambleText(plain, SourceKey(), ScrHexOut);
}

// The source, or empty when the text was made for another drawing.
QString UnprotectSource(const QString& docId, const QString& text)
{
    const QString plain = ScrambleText(text, SourceKey(), ScrHexIn);
    const QString tail = IdTail(docId);
    // For ID "7.42", "23456742abc" must have "42" at position 6, and the source "abc" starts at
    // position 8. A text too short for the prefix is refused before the tail is compared.
    if (plain.size() < 6 || plain.mid(6, tail.size()) != tail)
        return {};
    return plain.mid(6 + tail.size());
}

// An empty text leaves no property, so a record read from the stream keeps whatever that field
// already held.
void WriteIfSet(CRStrmOut& out, const char* name, const QString& text)
{
    if (!text.isEmpty())
        out.WriteStr(QLatin1String(name), text);
}

}  // namespace

void CSbvDwgSource::WriteProps(CRStrmOut&) const {}

void CSbvDwgTag::WriteProps(CRStrmOut& out, const QString& projFolder) const
{
    out.WriteInt(QStringLiteral("Rot"), Rotation);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    // A temporary record gives away neither its path nor a relative one.
    if (!Temporary) {
        out.WriteStr(QStringLiteral("File"), DocFile);
        const QString name = GetPathFileName(DocFile);
        if (!projFolder.isEmpty() && !name.isEmpty()) {
            QString rel;
            // The relative path must stay below the project folder: a result such as
            // "../other/a.pdf" is replaced by "./a.pdf", as is a failed conversion.
            if (!MakeRelPath(projFolder, DocFile, rel) || !rel.startsWith(QLatin1String("./")))
                rel = QStringLiteral("./") + name;
            out.WriteStr(QStringLiteral("RelPath"), rel);
        }
    }
    WriteIfSet(out, "Url", RemoteURL);
    out.WriteStr(QStringLiteral("ID"), DocID);
    if (!Source.isEmpty())
        out.WriteStr(QStringLiteral("SrcEnc"), ProtectSource(DocID, Source));
    WriteIfSet(out, "Type", DocType);
    if (m_source && m_source->AsksToSave()) {
        out.BeginObject(QStringLiteral("Dnld"));
        m_source->WriteProps(out);
        out.EndObject();
    }
    WriteIfSet(out, "DwgNum", DrawingNum);
    WriteIfSet(out, "CurrRID", CurrVersRemID);
    WriteIfSet(out, "NxtRID", NextVersRemID);
    WriteIfSet(out, "PrvRID", PrevVersRemID);
    WriteIfSet(out, "Vers", Version);
    WriteIfSet(out, "Fmts", Formats);
    out.WriteBool(QStringLiteral("Hidden"), Hidden != 0);
    out.WriteBool(QStringLiteral("IsSpec"), IsSpec != 0);
    WriteInt64(out, QStringLiteral("PostDate"), PostDate);
}

// True means the property was dealt with, even if its value was dropped. After false for an
// object, the caller still has to leave that object, as ReadProps does.
bool CSbvDwgTag::ReadProp(CRStrmIn& in)
{
    if (in.IsObject()) {
        if (in.GetName() != QLatin1String("Dnld"))
            return false;
        in.LeaveLevels(-1);
        return true;
    }
    switch (in.MatchProp(kDwgProps)) {
    case PropRot: Rotation = in.GetInt(); break;
    case PropDesc: Desc = in.GetStr(); break;
    case PropFile: DocFile = in.GetStr(); break;
    case PropUrl: RemoteURL = in.GetStr(); break;
    case PropID: DocID = in.GetStr(); break;
    case PropSrc: Source = in.GetStr(); break;
    // Unscrambling needs DocID, which may come later in the stream.
    case PropSrcEnc: m_srcEnc = in.GetStr(); break;
    case PropType: DocType = in.GetStr(); break;
    case PropDwgNum: DrawingNum = in.GetStr(); break;
    case PropCurrRID: CurrVersRemID = in.GetStr(); break;
    case PropNxtRID: NextVersRemID = in.GetStr(); break;
    case PropPrvRID: PrevVersRemID = in.GetStr(); break;
    case PropVers: Version = in.GetStr(); break;
    case PropFmts: Formats = in.GetStr(); break;
    case PropHidden: Hidden = in.GetBool(); break;
    case PropIsSpec: IsSpec = in.GetBool(); break;
    case PropPostDate: PostDate = GetInt64(in); break;
    // The last view and the converted-image state are the open drawing's.
    case PropView:
    case PropBmpX: break;
    default: return false;
    }
    return true;
}

// Code that calls ReadProp itself must call this after the last property, or Source stays unset.
// SrcEnc wins over a plain Src, even when the ID check fails and leaves Source empty. Clearing the
// parked text keeps it out of the next read.
void CSbvDwgTag::EndReadProps()
{
    if (!m_srcEnc.isEmpty())
        Source = UnprotectSource(DocID, m_srcEnc);
    m_srcEnc.clear();
}

void CSbvDwgTag::ReadProps(CRStrmIn& in)
{
    while (in.Next()) {
        if (!ReadProp(in) && in.IsObject())
            in.LeaveLevels(-1);
    }
    EndReadProps();
}

namespace {

enum RCmpProp : int {
    CmpAlign, CmpDesc, CmpID, CmpNewDwgID, CmpNewFile, CmpNewPgNum, CmpNewProjID, CmpNewWidth, CmpNewHeight,
    CmpNewRelRot, CmpNewDpi, CmpOldDwgID, CmpOldPgNum, CmpRotAdj, CmpXAdj, CmpYAdj,
};

const RKwdEntry kCmpProps[] = {
    {CmpAlign, "Align"},         {CmpDesc, "Desc"},           {CmpID, "DwgCmpID"},         {CmpNewDwgID, "NewDwgID"},
    {CmpNewFile, "NewFile"},     {CmpNewPgNum, "NewPgNum"},   {CmpNewProjID, "NewProjID"}, {CmpNewWidth, "NewWidth"},
    {CmpNewHeight, "NewHeight"}, {CmpNewRelRot, "NewRelRot"}, {CmpNewDpi, "NewDpi"},       {CmpOldDwgID, "OldDwgID"},
    {CmpOldPgNum, "OldPgNum"},   {CmpRotAdj, "RotAdj"},       {CmpXAdj, "XAdj"},           {CmpYAdj, "YAdj"},
    {0, nullptr},
};

}  // namespace

QString CSbvDwgCmp::GetAlignmentText() const
{
    QString text;
    AppendCommaInt(text, AlignX);
    AppendCommaInt(text, AlignY);
    AppendCommaInt(text, int(AlignSkew));
    // Scale travels as whole millionths: 1.25 becomes 1250000. Adding 0.5 rounds a positive scale
    // to the nearest one, while the skew above is cut to a whole number.
    AppendCommaInt(text, int(Scale * 1000000.0 + 0.5));
    return text;
}

void CSbvDwgCmp::SetAlignmentText(const QString& text)
{
    qsizetype pos = 0;
    AlignX = ReadCommaInt(text, pos);
    AlignY = ReadCommaInt(text, pos);
    AlignSkew = ReadCommaInt(text, pos);
    // A text that ends after three numbers has no scale and means full size, not 0.
    Scale = pos < text.size() ? ReadCommaInt(text, pos) * 0.000001 : 1.0;
}

void CSbvDwgCmp::WriteProps(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("Align"), GetAlignmentText());
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("DwgCmpID"), DwgCmpID);
    out.WriteStr(QStringLiteral("NewDwgID"), NewDwgID);
    out.WriteStr(QStringLiteral("NewFile"), NewFile);
    out.WriteInt(QStringLiteral("NewPgNum"), NewPage);
    out.WriteStr(QStringLiteral("NewProjID"), NewProjID);
    out.WriteInt(QStringLiteral("NewWidth"), NewWidth);
    out.WriteInt(QStringLiteral("NewHeight"), NewHeight);
    out.WriteInt(QStringLiteral("NewRelRot"), NewRelRotate);
    out.WriteInt(QStringLiteral("NewDpi"), NewDpi);
    out.WriteStr(QStringLiteral("OldDwgID"), OldDwgID);
    out.WriteInt(QStringLiteral("OldPgNum"), OldPage);
}

void CSbvDwgCmp::ReadProps(CRStrmIn& in)
{
    ReadPropsOf(in, kCmpProps, [&](int id) {
        switch (id) {
        case CmpAlign: SetAlignmentText(in.GetStr()); break;
        case CmpDesc: Desc = in.GetStr(); break;
        case CmpID: DwgCmpID = in.GetStr(); break;
        case CmpNewDwgID: NewDwgID = in.GetStr(); break;
        case CmpNewFile: NewFile = in.GetStr(); break;
        case CmpNewPgNum: NewPage = in.GetInt(); break;
        case CmpNewProjID: NewProjID = in.GetStr(); break;
        case CmpNewWidth: NewWidth = in.GetInt(); break;
        case CmpNewHeight: NewHeight = in.GetInt(); break;
        case CmpNewRelRot: NewRelRotate = in.GetInt(); break;
        case CmpNewDpi: NewDpi = in.GetInt(); break;
        case CmpOldDwgID: OldDwgID = in.GetStr(); break;
        case CmpOldPgNum: OldPage = in.GetInt(); break;
        // The separate adjustments land in the same fields as NewRelRot and Align, so when both
        // forms occur the one read last wins.
        case CmpRotAdj: NewRelRotate = in.GetInt(); break;
        case CmpXAdj: AlignX = in.GetInt(); break;
        case CmpYAdj: AlignY = in.GetInt(); break;
        }
    });
}
