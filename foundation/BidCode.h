// Bid codes: the code and its description, their stream form, and the rules that decide
// whether a typed code is acceptable (eleven cached "BidCode/..." settings and the check
// against the standard bid-code list).
#pragma once

#include "foundation/PtrArray.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CRStrmIn;
class CRStrmOut;

class CRBidCode {
public:
    CRBidCode() = default;
    CRBidCode(const QString& code, const QString& desc) : Code(code), Desc(desc) {}

    // The "Code" and "Desc" properties up to the end of the object the caller opened; false
    // when another property came along (the reading still goes to the end).
    bool ReadStream(CRStrmIn& in);
    void WriteStream(CRStrmOut& out) const;

    QString Code;
    QString Desc;
};

using CRBidCodeArray = std::vector<std::unique_ptr<CRBidCode>>;

inline void FreeBidCodeArray(CRBidCodeArray& array) { DeletePtrArrayObjs(array); }

// The validator's settings as last read.
struct RBidCodePrefs {
    int LenMax = 40;
    int LenMin = 1;
    int BlkOK = 1;
    int LtrOK = 1;
    int NumOK = 1;
    int SpcOK = 1;
    QString SpcChr;  // when not empty, the only special characters allowed
    int Upcase = 0;
    int NonStdOK = 1;
    int WksUnique = 0;
    int DfltDesc = 0;
};

// Reads the settings again when any setting was written since the last read.
void RefreshBidCodePrefs();
void LoadBidCodePrefs();
// The cache, refreshed first.
const RBidCodePrefs& GetBidCodePrefs();
bool IsNonStdBidCodeOK();

// Trims, upper-cases when asked, and checks length and characters. On success the normalised
// code goes to code; on failure the message says why and code is left alone.
bool ValidateBidCode(const QString& typed, QString& code, QString& message);
// The editors' check: an empty text passes; with "BidCode/NonStdOK" off the code must be in the
// standard list.
bool ValidateStdBidCode(const QString& typed, QString& code, QString& message);

// The standard bid-code list, set at start-up by the standards. True when the code is there
// (the found code is filled). Without a finder no code counts as standard.
using RStdBidCodeFinder = std::function<bool(const QString& code, CRBidCode& found)>;
void SetStdBidCodeFinder(RStdBidCodeFinder finder);
