// Bid codes, their stream form and their validation.
#include "foundation/BidCode.h"

#include "foundation/PrefCache.h"
#include "foundation/PrefNames.h"
#include "foundation/ServiceSlot.h"
#include "foundation/Strm.h"
#include "foundation/StrmProps.h"

namespace {

// Streams bid codes and checks typed ones against settings held in one shared cache.
// GetBidCodePrefs hands out a reference into that cache, and LoadBidCodePrefs drops its content
// before getting it again. ValidateStdBidCode first runs ValidateBidCode, then looks the
// normalised code up through the finder that SetStdBidCodeFinder has put in the service slot.
CRPrefCache<RBidCodePrefs>& Cache()
{
    static CRPrefCache<RBidCodePrefs> cache({}, [](CRPrefs& prefs, RBidCodePrefs& p) {
        // Back to the defaults first, so that no value from an earlier read carries over.
        p = RBidCodePrefs();
        prefs.ReadInt(RPref::BidCode_LenMax, p.LenMax);
        prefs.ReadInt(RPref::BidCode_LenMin, p.LenMin);
        prefs.ReadBool(RPref::BidCode_BlkOK, p.BlkOK);
        prefs.ReadBool(RPref::BidCode_LtrOK, p.LtrOK);
        prefs.ReadBool(RPref::BidCode_NumOK, p.NumOK);
        prefs.ReadBool(RPref::BidCode_SpcOK, p.SpcOK);
        prefs.ReadStr(RPref::BidCode_SpcChr, p.SpcChr);
        prefs.ReadBool(RPref::BidCode_Upcase, p.Upcase);
        prefs.ReadBool(RPref::BidCode_NonStdOK, p.NonStdOK);
        prefs.ReadBool(RPref::BidCode_WksUnique, p.WksUnique);
        prefs.ReadBool(RPref::BidCode_DfltDesc, p.DfltDesc);
    });
    return cache;
}

struct RBidCodeServices {
    RSlot<bool(const QString& code, CRBidCode& found)> stdFinder{"RBidCodeServices.stdFinder"};
};

RSlot<bool(const QString& code, CRBidCode& found)>& Finder() { return RSlotTableOf<RBidCodeServices>::Get().stdFinder; }

// ReadStream takes id 0 as Code and any other id as Desc, so a third property needs a change there
// too.
const RKwdEntry kBidCodeProps[] = {{0, "Code"}, {1, "Desc"}, {0, nullptr}};

}  // namespace

bool CRBidCode::ReadStream(CRStrmIn& in)
{
    return ReadPropsOf(in, kBidCodeProps, [&](int id) { (id == 0 ? Code : Desc) = in.GetStr(); });
}

void CRBidCode::WriteStream(CRStrmOut& out) const
{
    out.WriteStr(QStringLiteral("Code"), Code);
    out.WriteStr(QStringLiteral("Desc"), Desc);
}

void LoadBidCodePrefs()
{
    Cache().Drop();
    Cache().Get();
}

void RefreshBidCodePrefs() { Cache().Get(); }

const RBidCodePrefs& GetBidCodePrefs() { return Cache().Get(); }

bool IsNonStdBidCodeOK() { return GetBidCodePrefs().NonStdOK != 0; }

bool ValidateBidCode(const QString& typed, QString& code, QString& message)
{
    const RBidCodePrefs& p = GetBidCodePrefs();
    QString text = typed.trimmed();
    // Comes before the length checks because upper-casing can lengthen a text: "ß" becomes "SS".
    if (p.Upcase)
        text = text.toUpper();
    const int n = int(text.size());
    if (n > p.LenMax) {
        message = QString::asprintf("Maximum bid code length is %d", p.LenMax);
        return false;
    }
    if (n < p.LenMin) {
        message = QString::asprintf("Minimum bid code length is %d", p.LenMin);
        return false;
    }
    for (const QChar c : text) {
        // The ends are already trimmed, so BlkOK decides about inner white space, tabs included.
        if (c.isSpace()) {
            if (!p.BlkOK) {
                message = QStringLiteral("Spaces not allowed in bid codes");
                return false;
            }
        } else if (c.isDigit()) {
            if (!p.NumOK) {
                message = QStringLiteral("Numbers not allowed in bid codes");
                return false;
            }
        } else if (c.isLetter()) {
            if (!p.LtrOK) {
                message = QStringLiteral("Letters not allowed in bid codes");
                return false;
            }
        } else if (!p.SpcOK || (!p.SpcChr.isEmpty() && !p.SpcChr.contains(c))) {
            // With SpcOK on and SpcChr "-/", a "-" passes and a "#" ends here.
            message = QStringLiteral("Character \"%1\" not allowed in bid codes").arg(c);
            return false;
        }
    }
    code = text;
    return true;
}

bool ValidateStdBidCode(const QString& typed, QString& code, QString& message)
{
    // code is not touched here and keeps what the caller had in it. A text of blanks isn't empty:
    // it goes on, is trimmed to length 0 and fails when LenMin is 1.
    if (typed.isEmpty())
        return true;
    if (!ValidateBidCode(typed, code, message))
        return false;
    if (!IsNonStdBidCodeOK()) {
        CRBidCode found;
        const auto& finder = Finder();
        // code already holds the normalised text at this point, and keeps it when the lookup
        // fails.
        if (!finder || !finder(code, found)) {
            message = QStringLiteral("Bid code \"%1\" isn't a standard bid code").arg(code);
            return false;
        }
    }
    return true;
}

void SetStdBidCodeFinder(RStdBidCodeFinder finder) { Finder() = std::move(finder); }
