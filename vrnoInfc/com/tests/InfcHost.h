// The client host of the automation library: an install folder and a project database seeded
// through the stores, then VrnoInfc loaded with the dynamic loader and its object created
// through the class factory, as an estimating program does.
#pragma once

#include "platform/com/ComServerLib.h"
#include "vrnoInfc/com/tests/HostSeed.h"
#include "vrnoInfc/com/VrnoIfc.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// A string the host owns, handed by reference as the methods take their texts.
class RHostBstr {
public:
    explicit RHostBstr(const QString& text = {}) : m_s(BstrFromQString(text)) {}
    ~RHostBstr() { SysFreeString(m_s); }
    RHostBstr(const RHostBstr&) = delete;
    RHostBstr& operator=(const RHostBstr&) = delete;
    BSTR* operator&() { return &m_s; }
    QString Text() const { return QStringFromBstr(m_s); }

private:
    BSTR m_s;
};


class InfcHostTest : public ::testing::Test {
protected:
    // Once per host process: the install folder, the database, then the library.
    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // A new object through the class factory, asked for the dual interface.
    static IVrnoObject* NewObject();
    // A text result of a method; empty when the method failed.
    static QString TextOf(HRESULT (IVrnoObject::*method)(BSTR*), IVrnoObject* object);
    // The description of the thread's error information, taken.
    static QString TakeErrorText(GUID* guid = nullptr, QString* source = nullptr);

    static RComServerLib& Lib();
    static const RHostSeed& Seed() { return s_seed; }
    static const QString& InstallDir() { return s_installDir; }

    static inline RHostSeed s_seed;
    static inline QString s_installDir;
};

// A case with one new object of its own.
class InfcObjectTest : public InfcHostTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Lib().IsLoaded());
        m_obj = NewObject();
        ASSERT_TRUE(m_obj);
    }
    void TearDown() override
    {
        if (m_obj)
            m_obj->Release();
    }

    IVrnoObject* m_obj = nullptr;
};
