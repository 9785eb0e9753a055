// The TIFF back end (".tif", ".tiff", ".ivs", ".pln"), any number of pages.
#pragma once

#include "drawing/imaging/SorbelImgBmp.h"

class CSorbelImgTiff : public CSorbelImgBmp {
public:
    CSorbelImgTiff();
    ~CSorbelImgTiff() override;

    // Opens the file for reading and counts its pages; no page is read yet.
    bool OpenTiff(const QString& path);
    int GetPageCount() const override { return m_pageCount; }
    int GetCurPage() const override { return m_curPage; }
    // A new page starts at rotation 0; a one-page file lets go of the file after its read. A
    // large page is read by a worker with its own handle of the file.
    bool LoadPage(int index) override;
    void Close() override;

protected:
    void OnPageReadFailed() const override;

private:
    void CloseTiff();

    int m_pageCount = 0;
    int m_curPage = -1;
    QString m_path;
    TIFF* m_tif = nullptr;
};
