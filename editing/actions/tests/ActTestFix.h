// The edit actions' fixture: an editor on a drawing that is stored in a fresh project database
// (or not, by choice), with measurements and annotations placed on it.
#pragma once

#include "model/drawing/SorbelDwg.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/editor/tests/EdTestHost.h"
#include "stores/tests/doxels/DoxDbEnv.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class CSbvDoxAno;
class CSbvDoxTko;

class ActDbTest : public DoxDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The drawing loses its ID: it is no longer stored.
    void Unstore();
    // A length measurement of one group per list, on the drawing (stored when the drawing is).
    CSbvDoxTko* AddTko(const std::vector<std::vector<POINT>>& groups, const QString& desc, int dataType = 3);
    // A rectangle annotation from a to b.
    CSbvDoxAno* AddAnoRect(POINT a, POINT b, const QString& desc);
    CSbvDoxAno* AddAnoText(POINT at, const QString& text);
    // A detail scale on page 0 of the drawing, taken without checks.
    void AddDetScale(const QString& id, const QString& desc, const RECT& rect, double actPerDwg);
    // A new measurement that becomes the editor's working doxel, with the points added.
    CSbvDoxTko* StartTko(const std::vector<POINT>& points);
    void Push(std::unique_ptr<CSbvDoxAct> action);
    bool Stored() const { return !dwg.GetID().isEmpty(); }
    // The stored row read afresh; none when it is gone.
    std::unique_ptr<CSbvDox> Row(const QString& id);
    // The whole stream form of a doxel (header and body), to compare states.
    static std::string Text(const CSbvDox& dox);
    std::string RowText(const QString& id);

    int m_cat = 0;  // a work-breakdown category of the project
    CSorbelDwg dwg;
    RTestEdHost host{&dwg};
    std::unique_ptr<CSbvDoxEd> ed;
};
