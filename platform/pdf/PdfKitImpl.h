// What the kit's sources share: the MuPDF handles behind Document and Page.
#pragma once

#include "platform/pdf/PdfKit.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <optional>

namespace pdfkit {

// A context cloned from the kit's base context; null when the kit is not started.
fz_context* CloneKitContext();

struct Document::Impl {
    ~Impl();
    fz_context* ctx = nullptr;  // this document's own clone: one thread at a time uses it
    pdf_document* doc = nullptr;
    int warnings = 0;        // MuPDF's warnings on this document's context so far
    int claimedPages = -1;   // a page count the file claimed beyond what it holds, else -1
};

struct Page::Impl {
    ~Impl();
    Document::Impl* owner = nullptr;
    fz_page* page = nullptr;
    fz_display_list* list = nullptr;
    bool rendered = false;  // a frame was drawn; the next records the list
    float width = 0;
    float height = 0;
    float originX = 0;  // lower left of the shown box, in PDF user space
    float originY = 0;
    int rotation = 0;
    bool contentRead = false;
    std::optional<std::vector<PageObject>> objects;
    std::vector<fz_image*> images;  // kept for DecodeImage, indexed by PageObject::imageId
};

}  // namespace pdfkit
