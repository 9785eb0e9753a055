// Noun factories: how a formula's caller offers its names and their values.
#pragma once

#include "data/formula/FmlaTok.h"
#include "foundation/Var.h"

#include <QString>

#include <memory>

class CRFmla;
class CRFmlaTokFunc;
class CRFmlaTokNoun;

class CRFmlaNounFactory {
public:
    CRFmlaNounFactory();
    virtual ~CRFmlaNounFactory();
    CRFmlaNounFactory(const CRFmlaNounFactory&) = delete;
    CRFmlaNounFactory& operator=(const CRFmlaNounFactory&) = delete;

    // A function the built-in table lacks, or null. The base offers none.
    virtual std::unique_ptr<CRFmlaTokFunc> MakeFunc(CRFmla& fmla, const QString& name, int& code,
                                                    QString& message);
    // A token for the name, or null with the message written (and, if the factory wishes, an
    // error code for the error set).
    virtual std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) = 0;

    // Characters that begin a noun although they are not letters.
    const QString& NounStartChars() const { return m_nounStart; }
    // Characters allowed inside a noun name besides letters, digits and "{".
    const QString& NounChars() const { return m_nounChars; }

protected:
    QString m_nounStart;
    QString m_nounChars;
};

// A noun that carries a copy of its value, taken when the formula was parsed.
class CRFmlaTokNounVar : public CRFmlaTokNoun {
public:
    CRFmlaTokNounVar(const QString& name, const CRVar& value);
    // Copies the value, kind and all; converts nothing.
    void Eval(CRFmla& fmla, int& index, CRVar& result) override;
    QString GetText() const override { return m_name; }
    const QString& Name() const { return m_name; }
    const CRVar& Value() const { return m_value; }

protected:
    void SetValue(const CRVar& value) { m_value = value; }

private:
    QString m_name;
    CRVar m_value;
};

// Names with their values, offered as variable nouns.
class CRFmlaNFactMap : public CRFmlaNounFactory {
public:
    // With upperCase set, names are upper-cased before every store and lookup.
    CRFmlaNFactMap(int upperCase, const QString& nounChars, const QString& nounStartChars);
    ~CRFmlaNFactMap() override;

    // Copies the value in under the name.
    void SetValue(const QString& name, const CRVar& value);
    void SetValues(const CRVarMap& values);
    const CRVarMap& Values() const { return m_values; }

    // A variable noun with a copy of the stored value, or "Noun \"%s\" not defined".
    std::unique_ptr<CRFmlaTokNoun> MakeNoun(const QString& name, int& code, QString& message) override;

private:
    int m_upperCase;
    CRVarMap m_values;
};

// Deletes every value of the map and empties it (the map owns its values).
void DeleteExtValMap(CRVarMap& values);
