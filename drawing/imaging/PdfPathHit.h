// Results of the search for the path point nearest to a point of a PDF page, and the form
// objects of a page that hold paths.
#pragma once

#include "platform/pdf/PdfKit.h"

#include <optional>
#include <vector>

// A form object of the page that holds at least one path object.
struct CRPdfFormX {
    pdfkit::Rect rect;        // page space
    pdfkit::Matrix matrix;    // form space to page space (the forms it lies in included)
    pdfkit::Matrix inverse;
    const pdfkit::PageObject* form = nullptr;  // belongs to the current page
};

// The best path point found: a vertex, or the nearest point of a segment.
class CRPdfPathHit {
public:
    CRPdfPathHit() { Init(); }

    void Init();
    void Clear();
    // Takes every field of the other hit and its path data, and clears the other.
    void TakeFrom(CRPdfPathHit& other);
    // Farther than the other, or as far and neither is a vertex hit.
    bool IsWorseThan(const CRPdfPathHit& other) const;
    // Point i of the path in page space (taken through the form's matrix when there is one).
    bool GetPoint(int i, float* x, float* y, int* type) const;

    int index = -1;           // the vertex, or the first point of the segment
    int pointCount = 0;
    int vertex = 0;           // 1 vertex, 0 segment
    float nearX = 0;          // nearest point of a segment hit, in the path's points
    float nearY = 0;
    double distance = 0;      // squared, in tenths of a point
    std::optional<pdfkit::Matrix> matrix;
    std::vector<pdfkit::PathPoint> path;
};
