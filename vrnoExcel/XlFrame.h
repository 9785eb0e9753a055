// The add-in's frame: the link to the spreadsheet host's two interfaces, calls into it, the
// per-thread return blocks, alerts, the registration records of the worksheet functions and
// commands, and start and end of the add-in with its databases.
#pragma once

#include "platform/xll/XlOper.h"
#include "vrnoExcel/names/XlName.h"
#include "vrnoExcel/value/XlValue.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

namespace vrnoxl {

// Links the host's interfaces; false (after one message) when the host offers none.
bool LinkExcelApi();
void UnlinkExcelApi();
// Asks the host's version; Excel 12 mode from 12 on.
void ProbeExcelVersion();
int ExcelVersion();
bool Excel12Mode();
// CallHost once the host's interfaces are linked; xlretFailed before.
int Call(int xlfn, CRXlOper* result, std::vector<CRXlOper*> args);
// An alert of the host: 2 information, 3 error.
void Alert(const QString& text, int type);

// The registration record of one worksheet function; an empty text is a field not given.
struct CRXlFuncReg {
    // Checks the type text against the arguments and registers the function with the host;
    // false (after an error alert) when either fails.
    bool Register() const;

    const char* procedure;
    const char* typeText;
    const char* functionText;
    const char* argumentText;
    const char* category;
    const char* functionHelp;
    std::vector<const char*> argumentHelps;
};
// The registration record of one command.
struct CRXlCmdReg {
    bool Register() const;

    const char* procedure;
    const char* functionText;
};
const std::vector<CRXlFuncReg>& FunctionRecords();
const std::vector<CRXlCmdReg>& CommandRecords();
bool CheckRegTypeText(const QByteArray& typeText, const QByteArray& argText, const QString& functionText);

// Start (settings, debug log, database session, project database) and end of the add-in.
bool InitInstance();
void ExitInstance();

}  // namespace vrnoxl
