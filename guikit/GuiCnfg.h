// The settings store that element trees exchange their user-interface state with.
#pragma once

#include "foundation/Kwd.h"

#include <QString>

class CRGui;

class CRGuiCnfg {
public:
    virtual ~CRGuiCnfg() = default;
    // True when the value exists; out is left alone otherwise.
    virtual bool ReadStr(const QString& key, QString& out) = 0;
    // For each entry in order, the value named prefix + entry name; the first that exists goes
    // to out and its id is answered, else the id of the table's end entry.
    virtual int FindFirstValue(const QString& prefix, const RKwdEntry* table, QString& out) = 0;
    virtual void WriteStr(const QString& key, const QString& text) = 0;
};

// key += '/' (unless key is empty) + name.
void AppendKeyPart(QString& key, const QString& name);

// Saves or restores the state of an element and, for containers, of every child in order,
// under key + '/' + the element's type name.
void ExchangeStateTree(CRGuiCnfg& cnfg, CRGui& element, const QString& key, bool save);
