// An RFI as a project web site sends it: the values, its activities and the drawing
// sheets each carries, as texts the reply handlers fill.
#pragma once

#include <QString>

#include <memory>
#include <vector>

class CSbvMemDnldRfi;
class CSbvMemDnldRfiAct;

class CSbvMemDnldRfiSht {
public:
    QString Annotations;  // the sheet's property stream
    QString DwgDesc;      // the project drawing found for the sheet, filled by the import
    QString DwgID;
    QString SheetID;
    CSbvMemDnldRfi* Rfi = nullptr;     // not owned
    CSbvMemDnldRfiAct* Act = nullptr;  // not owned; none for a sheet of the RFI itself
};

using CSbvMemDnldRfiShtArray = std::vector<std::unique_ptr<CSbvMemDnldRfiSht>>;

class CSbvMemDnldRfiAct {
public:
    QString CreateName;
    QString CreateUser;
    QString ID;
    QString Description;
    QString CreateDate;
    QString Status;
    CSbvMemDnldRfi* Rfi = nullptr;  // not owned
    CSbvMemDnldRfiShtArray Sheets;
};

using CSbvMemDnldRfiActArray = std::vector<std::unique_ptr<CSbvMemDnldRfiAct>>;

class CSbvMemDnldRfi {
public:
    bool ChgStat = false;  // the attribute chgstat begins with "1"
    QString CreateName;
    QString CreateUser;
    QString Name;
    QString ID;
    QString Description;
    QString CreateDate;
    QString SessionID;
    QString StatusCurr;
    QString StatusOrig;
    CSbvMemDnldRfiActArray Activities;
    CSbvMemDnldRfiShtArray Sheets;
};
