// The editor on a drawing of project 5 in a fresh project database (local files or the test
// server), with the window stand-in and the store refusing writes on demand.
#pragma once

#include "model/drawing/SorbelDwg.h"
#include "stores/tests/doxels/DoxDbEnv.h"
#include "editing/editor/SbvDoxEd.h"
#include "editing/editor/tests/EdTestHost.h"

#include <initializer_list>
#include <memory>
#include <vector>

class CSbvDoxAct;

class EdDbTest : public DoxDbTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The drawing becomes drawing 5.1 of project 5.
    void StoreDwg();
    // Does the action and pushes it.
    void Push(std::unique_ptr<CSbvDoxAct> action);
    void AddPoint(POINT p);
    std::unique_ptr<CSbvDox> LoadRow(const QString& id);
    // From now on the store refuses to add or rewrite doxel rows.
    void RefuseDoxelWrites();

    CSorbelDwg dwg;
    RTestEdHost host{&dwg};
    std::unique_ptr<CSbvDoxEd> ed;
};

// A stored drawing with 0.1 foot per pixel.
class DoxEdDbTest : public EdDbTest {
protected:
    void SetUp() override;
    // A new area measurement with the four corners of a square of side pixels, clockwise.
    void DrawSquare(int side);
};

// A stored drawing with a page scale.
class DoxEdCmdsTest : public EdDbTest {
protected:
    void SetUp() override;
    // A triangle drawn with the area command and stored by the select command; its ID.
    QString StoredTriangle();
    bool Enabled(UINT id);
};
class DoxEdChecksTest : public EdDbTest {};

class CSbvDoxAno;

// The annotation commands on the stored drawing, without tool-bar services unless a case
// installs them.
class DoxEdAnoTest : public DoxEdCmdsTest {
protected:
    void TearDown() override;
    // A press and release at the point.
    void Click(POINT p);
    // An annotation drawn by its command and stored by the select command; its ID.
    QString Draw(UINT command, std::initializer_list<POINT> points);
    static std::vector<POINT> Points(const CSbvDoxAno& ano);
};
