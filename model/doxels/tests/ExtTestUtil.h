// A formula extension template for tests, built from variables of the given types and
// multi-page modes, and a scope in which the extension manager keeps it (through an in-memory
// standards store).
#pragma once

#include "model/extensions/SbvExtInst.h"
#include "model/extensions/SbvExtMgr.h"
#include "model/extensions/tests/MemExtStore.h"

class RTestFmlaStd : public CSbvExtStdFmla {
public:
    explicit RTestFmlaStd(const QString& id);

    // Numbers and check boxes default to 0, texts to nothing; a formula computes its text.
    CSbvExtStdItem& AddVar(const QString& name, int type, int mode, const QString& fmla = {});
};

// The template stored and loaded for the test's lifetime; the arrow reaches the manager's own.
class RTestStdScope : public RExtStoreScope {
public:
    explicit RTestStdScope(std::unique_ptr<RTestFmlaStd> std);
    CSbvExtStdFmla* operator->() const;

private:
    QString m_id;
};
