// Helpers of the editor's tests: a step run on a modal dialog once it shows, and measurements
// made from points.
#pragma once

#include "model/drawing/SorbelDwg.h"
#include "model/doxels/SbvDoxTko.h"
#include "model/doxels/tests/DoxTestUtil.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

// Runs the step on the modal dialog of that class once it shows.
template <class Dlg>
inline void OnModal(std::function<void(Dlg&)> step)
{
    QTimer::singleShot(0, [step] {
        auto* dlg = qobject_cast<Dlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        step(*dlg);
    });
}

// A measurement with one group of the points, on the drawing, with the trace kind.
inline std::unique_ptr<CSbvDoxTko> MakeTko(CSorbelDwg* dwg, int kind, std::initializer_list<POINT> pts)
{
    auto tko = std::make_unique<CSbvDoxTko>(dwg);
    tko->SetTrace(MakeTrace(kind, kind == CRTrace::Area), nullptr);
    for (POINT p : pts)
        tko->AddPt(p.x, p.y, false);
    tko->Recalc(1);
    return tko;
}

