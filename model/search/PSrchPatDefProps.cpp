// The property streams of search patterns, their refinements, drawing searches and matches.
#include "model/search/PSrchPatDef.h"

#include "foundation/Strm.h"

#include <QStringList>

namespace {

// Writes patterns, refinements, searches and matches as named properties and reads them back.
// Objects nest the way the data does: a pattern holds its refinements and, in the full form, its
// searches, which in turn hold their matches. Each reader loops until its object ends, picks the
// member by property name and steps over objects it doesn't know. A property that is absent leaves
// its member as it was, and lists are appended to, so the readers expect a freshly constructed
// target. Writer and reader share nothing but the names, so a name has to change in both.
bool Is(const CRStrmIn& in, const char* name) { return in.GetName() == QLatin1String(name); }

// Decimal values separated by ','; up to max of them are read, in order.
template <size_t N>
void ReadInts(const QString& text, std::array<int, N>& values)
{
    // Empty parts are kept so that later values stay in position: "5,,7" reads as 5, 0, 7. A list
    // shorter than the array leaves the remaining values untouched, so missing refinement ranks
    // stay at -1.
    const QStringList parts = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    for (qsizetype i = 0; i < parts.size() && i < qsizetype(N); ++i)
        values[size_t(i)] = int(parts[i].trimmed().toLongLong());
}

template <size_t N>
QString IntsText(const std::array<int, N>& values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

// A negative side wraps around on writing: -5 becomes 4294967291.
QString RectText(const RECT& r)
{
    // Unsigned decimals, as the stored rows have them; reading takes them back to 32 bits.
    return QStringLiteral("%1,%2,%3,%4").arg(quint32(r.left)).arg(quint32(r.top)).arg(quint32(r.right)).arg(quint32(r.bottom));
}

RECT ReadRect(const QString& text)
{
    // Starts from zeros, so a side missing from the text reads as 0.
    std::array<int, 4> v{0, 0, 0, 0};
    const QStringList parts = text.split(QLatin1Char(','));
    // The text is parsed as 64 bits because an unsigned value may exceed the int range. Cutting it
    // to 32 bits and taking it as signed turns 4294967291 back into -5; a plain "-5" gives the
    // same result.
    for (qsizetype i = 0; i < parts.size() && i < 4; ++i)
        v[size_t(i)] = int(qint32(quint32(parts[i].trimmed().toLongLong())));
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace

void CPSrchMch::Write(CRStrmOut& out) const
{
    out.WriteInt(QStringLiteral("R"), Rank);
    // All ten ranks are written, with -1 for the unused ones, so a rank's position in the text is
    // its refinement index.
    out.WriteStr(QStringLiteral("RR"), IntsText(RefRanks));
    out.WriteInt(QStringLiteral("Lf"), Left);
    out.WriteInt(QStringLiteral("Tp"), Top);
    out.WriteStr(QStringLiteral("MCnt"), IntsText(Counts));
    out.WriteBool(QStringLiteral("SMan"), Manual);
    out.WriteBool(QStringLiteral("Sel"), Kept);
    out.WriteInt(QStringLiteral("Rot"), Rot);
    out.WriteInt(QStringLiteral("RotDsp"), RotDsp);
}

void CPSrchMch::Read(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject()) {
            // Steps over the whole nested object; otherwise its properties would be taken for
            // those of the match, and an inner "R" would replace Rank.
            in.LeaveLevels(-1);
            continue;
        }
        // Both turns are masked to 0 … 3 on reading, so a stored 5 becomes 1 and -1 becomes 3.
        // Code that switches on a turn can rely on that range after a read.
        if (Is(in, "R"))
            Rank = in.GetInt();
        else if (Is(in, "RR"))
            ReadInts(in.GetStr(), RefRanks);
        else if (Is(in, "Lf"))
            Left = in.GetInt();
        else if (Is(in, "Tp"))
            Top = in.GetInt();
        else if (Is(in, "MCnt"))
            ReadInts(in.GetStr(), Counts);
        else if (Is(in, "SMan"))
            Manual = in.GetBool();
        else if (Is(in, "Sel"))
            Kept = in.GetBool();
        else if (Is(in, "Rot"))
            Rot = in.GetInt() & 3;
        else if (Is(in, "RotDsp"))
            RotDsp = in.GetInt() & 3;
    }
}

void CPSrchRefine::Write(CRStrmOut& out) const
{
    out.WriteInt(QStringLiteral("ExpHt"), ExpHt);
    out.WriteInt(QStringLiteral("ExpWd"), ExpWd);
    out.WriteInt(QStringLiteral("SelPcnt"), SelPcnt);
    // The mask gets an object of its own, which keeps its properties apart from the refinement's.
    // The reader hands the stream to the mask when it meets this name.
    out.BeginObject(QStringLiteral("Pat"));
    Mask.Write(out);
    out.EndObject();
    out.WriteStr(QStringLiteral("Trace"), TraceText);
}

void CPSrchRefine::Read(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject()) {
            if (Is(in, "Pat"))
                Mask.Read(in);
            else
                in.LeaveLevels(-1);
            continue;
        }
        if (Is(in, "ExpHt"))
            ExpHt = in.GetInt();
        else if (Is(in, "ExpWd"))
            ExpWd = in.GetInt();
        else if (Is(in, "SelPcnt"))
            SelPcnt = in.GetInt();
        else if (Is(in, "Trace"))
            TraceText = in.GetStr();
    }
}

void CPSrchDwgSrch::WriteProps(CRStrmOut& out, int flags) const
{
    const bool full = flags & PSrchWriteFull;
    out.WriteInt(QStringLiteral("Page"), Page);
    // The short form omits Status, yet Status still decides below whether the area and the matches
    // are written, in both forms. After reading a short stream, Status and the IDs hold whatever
    // they held before.
    if (full)
        out.WriteInt(QStringLiteral("Status"), Status);
    // A finished search keeps neither its area nor its matches.
    if (Status != 2) {
        out.WriteBool(QStringLiteral("AreaPoly"), AreaPoly);
        out.WriteBool(QStringLiteral("HaveRect"), HaveRect);
        out.WriteStr(QStringLiteral("RectArea"), RectText(RectArea));
    }
    if (full)
        out.WriteStr(QStringLiteral("Area"), AreaID);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    if (full) {
        out.WriteStr(QStringLiteral("DwgID"), DrawingID);
        out.WriteStr(QStringLiteral("DwgSrchID"), DwgSrchID);
        out.WriteStr(QStringLiteral("PatDefID"), PatDefID);
        out.WriteStr(QStringLiteral("UserID"), UserID);
    }
    if (Status != 2) {
        for (const CPSrchMch& match : Matches) {
            out.BeginObject(QStringLiteral("Mch"));
            match.Write(out);
            out.EndObject();
        }
    }
}

void CPSrchDwgSrch::ReadProps(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject()) {
            if (Is(in, "Mch")) {
                // A new match for each object, so a property missing from the stream gets its
                // default, such as rank -1, and not the previous match's value.
                CPSrchMch match;
                match.Read(in);
                Matches.push_back(std::move(match));
            } else {
                in.LeaveLevels(-1);
            }
            continue;
        }
        if (Is(in, "Page"))
            Page = in.GetInt();
        else if (Is(in, "Status"))
            Status = in.GetInt();
        else if (Is(in, "AreaPoly"))
            AreaPoly = in.GetBool();
        else if (Is(in, "HaveRect"))
            HaveRect = in.GetBool();
        else if (Is(in, "RectArea"))
            RectArea = ReadRect(in.GetStr());
        else if (Is(in, "Area"))
            AreaID = in.GetStr();
        else if (Is(in, "Desc"))
            Desc = in.GetStr();
        else if (Is(in, "DwgID"))
            DrawingID = in.GetStr();
        else if (Is(in, "DwgSrchID"))
            DwgSrchID = in.GetStr();
        else if (Is(in, "PatDefID"))
            PatDefID = in.GetStr();
        else if (Is(in, "UserID"))
            UserID = in.GetStr();
    }
}

void CPSrchPatDef::WriteProps(CRStrmOut& out, int flags) const
{
    out.WriteInt(QStringLiteral("DpiX"), DpiX);
    out.WriteInt(QStringLiteral("DpiY"), DpiY);
    out.WriteInt(QStringLiteral("ExpHt"), ExpHt);
    out.WriteInt(QStringLiteral("ExpWd"), ExpWd);
    out.WriteInt(QStringLiteral("PcntRvw"), PcntRvw);
    out.WriteBool(QStringLiteral("AllRot"), AllRot);
    out.WriteBool(QStringLiteral("ExclPrev"), ExclPrev);
    out.WriteStr(QStringLiteral("Desc"), Desc);
    out.WriteStr(QStringLiteral("ID"), PatDefID);
    out.BeginObject(QStringLiteral("PatInit"));
    Pattern.Write(out);
    out.EndObject();
    out.WriteStr(QStringLiteral("Trace"), TraceText);
    // Refinements are written in list order because their position is the index into every match's
    // RefRanks; reordering them would attach the ranks to the wrong refinement.
    for (const CPSrchRefine& refine : Refines) {
        out.BeginObject(QStringLiteral("Refine"));
        refine.Write(out);
        out.EndObject();
    }
    // The short form ends here. Past this point the flag is set, and passing flags on makes the
    // nested searches write their full form too.
    if (!(flags & PSrchWriteFull))
        return;
    for (const auto& search : Searches) {
        out.BeginObject(QStringLiteral("DwgSrch"));
        search->WriteProps(out, flags);
        out.EndObject();
    }
}

void CPSrchPatDef::ReadProps(CRStrmIn& in)
{
    while (in.Next()) {
        if (in.IsObject()) {
            if (Is(in, "DwgSrch")) {
                // Added directly and not through AddDwgSrch, so the search keeps the PatDefID from
                // its own properties. The pattern's ID may not have been read yet, since
                // properties are accepted in any order.
                auto search = std::make_unique<CPSrchDwgSrch>();
                search->ReadProps(in);
                Searches.push_back(std::move(search));
            } else if (Is(in, "PatInit")) {
                Pattern.Read(in);
            } else if (Is(in, "Refine")) {
                CPSrchRefine refine;
                // Read even when the list is already full, because the stream has to move past
                // this object before the next property can be read.
                refine.Read(in);
                // A match keeps ten refinement ranks: more are not taken.
                if (Refines.size() < size_t(CPSrchMch::RefineMax))
                    Refines.push_back(std::move(refine));
            } else {
                in.LeaveLevels(-1);
            }
            continue;
        }
        // Values absent from the stream keep their defaults in a new pattern: review percentage
        // 50, all turns on.
        if (Is(in, "DpiX"))
            DpiX = in.GetInt();
        else if (Is(in, "DpiY"))
            DpiY = in.GetInt();
        else if (Is(in, "ExpHt"))
            ExpHt = in.GetInt();
        else if (Is(in, "ExpWd"))
            ExpWd = in.GetInt();
        else if (Is(in, "PcntRvw"))
            PcntRvw = in.GetInt();
        else if (Is(in, "AllRot"))
            AllRot = in.GetBool();
        else if (Is(in, "ExclPrev"))
            ExclPrev = in.GetBool();
        else if (Is(in, "Desc"))
            Desc = in.GetStr();
        else if (Is(in, "ID"))
            PatDefID = in.GetStr();
        else if (Is(in, "Trace"))
            TraceText = in.GetStr();
    }
}
