// A password memory: code that opens password-protected files asks it for a password and
// tells it when one worked. The application's own memory keeps drawing passwords per drawing.
#pragma once

#include <QString>

class CRPswdMgr {
public:
    virtual ~CRPswdMgr() = default;
    // 1 with a password (the remembered one when useRemembered is set and one is known, else
    // one the user typed), 0 when the user cancelled; the output is untouched then.
    virtual int Ask(QString& password, bool useRemembered) = 0;
    // Keeps the password last delivered, to be offered next time.
    virtual void Remember() = 0;
};
