// The add-in's frame: the link to the spreadsheet host's two interfaces, calls into it, the
// per-thread return blocks, alerts, the registration records of the worksheet functions and
// commands, and start and end of the add-in with its databases.
#pragma once

#include "platform/xll/XlOper.h"

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <vector>

// An argument of a call made here, freed with it.
class RXlArg {
public:
    explicit RXlArg(const QString& text) : m_v(XlMakeText12(text)) {}
    explicit RXlArg(double num) : m_v(XlMakeNum12(num)) {}
    explicit RXlArg(int num) : m_v(XlMakeInt12(num)) {}
    explicit RXlArg(const XLOPER12& borrowed) : m_v(borrowed), m_owned(false) {}
    static RXlArg Missing() { return RXlArg(XlMakeMissing12(), false); }
    ~RXlArg()
    {
        if (m_owned)
            XlOper12Free(&m_v);
    }
    RXlArg(const RXlArg&) = delete;
    RXlArg& operator=(const RXlArg&) = delete;
    RXlArg(RXlArg&& other) noexcept : m_v(other.m_v), m_owned(other.m_owned) { other.m_owned = false; }
    XLOPER12* Get() { return &m_v; }

private:
    RXlArg(const XLOPER12& v, bool owned) : m_v(v), m_owned(owned) {}
    XLOPER12 m_v;
    bool m_owned = true;
};

// A result of a call, released with it (through the host when the host owns its memory).
class RXlRes {
public:
    RXlRes() { m_v.xltype = xltypeNil; }
    ~RXlRes() { Release(); }
    RXlRes(const RXlRes&) = delete;
    RXlRes& operator=(const RXlRes&) = delete;
    void Release();
    XLOPER12* Get() { return &m_v; }
    const XLOPER12& Value() const { return m_v; }
    DWORD Type() const { return m_v.xltype & ~(xlbitXLFree | xlbitDLLFree); }
    bool Text(QString& text) const { return XlOper12ToText(m_v, text); }

private:
    XLOPER12 m_v{};
};

namespace vrnoxl {

// Links the host's interfaces; false (after one message) when the host offers none.
bool LinkExcelApi();
void UnlinkExcelApi();
// Asks the host's version; Excel 12 mode from 12 on.
void ProbeExcelVersion();
int ExcelVersion();
bool Excel12Mode();
// One call of the host, through the interface of the mode; the host's return code.
int Call(int xlfn, RXlRes* result, std::vector<XLOPER12*> args);
// Hands a value of the host back to it through the Excel 4 interface.
void CallExcel4Free(XLOPER* oper);
// An alert of the host: 2 information, 3 error.
void Alert(const QString& text, int type);

// Registration.
struct RFuncReg {
    const char* procedure;
    const char* typeText;
    const char* functionText;
    const char* argumentText;
    const char* category;
    const char* functionHelp;
    std::vector<const char*> argumentHelps;
};
struct RCmdReg {
    const char* procedure;
    const char* functionText;
};
const std::vector<RFuncReg>& FunctionRecords();
const std::vector<RCmdReg>& CommandRecords();
bool CheckRegTypeText(const QByteArray& typeText, const QByteArray& argText, const QString& functionText);
bool RegisterFunction(const RFuncReg& reg);
bool RegisterCommand(const RCmdReg& reg);

// Start (settings, debug log, database session, project database) and end of the add-in.
bool InitInstance();
void ExitInstance();

}  // namespace vrnoxl
