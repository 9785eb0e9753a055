// Favourites: stored templates of a detail scale, an annotation, a measurement or a group of
// them, kept per user for each project (and under the empty project ID for every project).
#pragma once

#include "foundation/Xlate.h"
#include "platform/wintypes.h"

#include <QString>

#include <memory>
#include <vector>

class CRScaleDet;
class CRStrmIn;
class CRStrmOut;
class CRTrace;
class CSbvDox;
class CSbvFav;

using CSbvFavArray = std::vector<std::unique_ptr<CSbvFav>>;

class CSbvFav {
public:
    enum Type : int { TypeNone = 0, TypeDetScale = 1, TypeAno = 2, TypeTko = 3, TypeGroup = 4 };

    CSbvFav();
    ~CSbvFav();
    CSbvFav(const CSbvFav&) = delete;
    CSbvFav& operator=(const CSbvFav&) = delete;

    // Copies everything into the target, whose members are replaced by clones of these.
    void Clone(CSbvFav& target) const;
    std::unique_ptr<CSbvFav> Clone() const;

    void SetDetScale(const CRScaleDet& scale);
    void SetDoxel(const CSbvDox& dox);
    // The doxels of a ';' list of IDs, read from the project database and moved by the list:
    // one makes this a favourite of it, several a group with one member each. IDs that name
    // no stored doxel are passed over; the number of doxels taken (0 leaves this unchanged).
    int SetDoxelIds(const QString& ids, const CRXlateList& xlate);
    void NewGuid();

    // An empty detail scale for any type but a detail scale.
    std::unique_ptr<CRScaleDet> CreateDetScale() const;
    // Annotations and measurements only; none when the stream text holds no readable doxel.
    std::unique_ptr<CSbvDox> CreateDoxel() const;
    // A group's member counts as text; empty for other types.
    QString GetCountDesc() const;

    // Groups only. Take: the member at 0 ... count - 1, now owned by the caller; none for
    // another index. A description that was the count text follows the new counts.
    std::unique_ptr<CSbvFav> TakeMember(int index);
    // At 0 ... count; false (the member is dropped) for another index, a favourite that is no
    // group or a member that is one.
    bool InsertMember(int index, std::unique_ptr<CSbvFav> member);
    void DeleteMember(int index);

    // The favourite's properties at the current level of the stream.
    void Write(CRStrmOut& out) const;
    // Properties of the current level up to its end; members are read at the top level only,
    // since a member is never a group.
    void Read(CRStrmIn& in);

    int GetType() const { return m_type; }
    void SetType(int type) { m_type = type; }
    int GetAnoKind() const { return m_anoKind; }
    int IsMember() const { return m_member; }
    void SetMember(int member) { m_member = member; }
    COLORREF GetAnoColor() const { return m_anoColor; }
    POINT GetDragPt() const { return m_dragPt; }
    void SetDragPt(POINT point) { m_dragPt = point; }
    const QString& GetDesc() const { return m_desc; }
    void SetDesc(const QString& text) { m_desc = text; }
    const QString& GetGuid() const { return m_guid; }
    void SetGuid(const QString& guid) { m_guid = guid; }
    const QString& GetStrm() const { return m_strm; }
    const CRTrace* GetTrace() const { return m_trace.get(); }
    int GetMemberCount() const { return int(m_members.size()); }
    CSbvFav* GetMember(int index) const;
    const CSbvFavArray& GetMembers() const { return m_members; }

private:
    // A favourite of the type with nothing of the one before, under a new GUID.
    void Become(int type);
    void ReadProps(CRStrmIn& in, bool topLevel);
    void TraceFromStrm();

    int m_type = TypeNone;
    int m_anoKind = -1;
    int m_member = 0;
    COLORREF m_anoColor = 0;
    POINT m_dragPt{};
    QString m_desc;
    QString m_guid;
    QString m_strm;
    std::unique_ptr<CRTrace> m_trace;
    CSbvFavArray m_members;
};

// Deletes the favourites last first and empties the array.
void DeleteFavs(CSbvFavArray& favs);
// Appends the favourites stored for the current user under the project ID, up to the first
// missing "Favorite%d".
void LoadFavs(const QString& projId, CSbvFavArray& favs);
// Stores them as "Favorite%d" from 0 (each gets a GUID when it has none) and deletes the
// entries an earlier, longer list left behind.
void SaveFavs(const QString& projId, CSbvFavArray& favs);
// The drag format of a favourite of the control panel's list: its row index as text. It names a
// row of this program's list, so only drags from this program carry it.
const QString& GetFavRowClipFormat();
// "2 Measurements and 1 Annotation"; empty for none of either.
QString FormatDoxCounts(int measurements, int annotations);
