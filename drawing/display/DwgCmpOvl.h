// The drawing comparison overlay: a newer version of the page laid over the open drawing and
// shown with it as one colour-coded difference image (both pages grey and black, the old page
// alone red, the new page alone blue), with the steps that align the new page.
#pragma once

#include "model/drawing/SorbelDwg.h"
#include "model/projects/SbvDwgTag.h"

#include <QImage>

#include <QStringList>

#include <memory>
#include <vector>

class CSorbelImg;
class CSorbelImgBmp;
class QComboBox;
class QPainter;
class QMenu;

class CRDwgCmpOvl : public RDwgOverlay {
public:
    enum Mode : int { OldAndNew = 0, NewOnly = 1, EmphasizeNew = 2, OldOnly = 3, EmphasizeOld = 4 };
    // Menu commands; the first five choose the modes 0 to 4.
    enum : int {
        CmdShowOldAndNew = 33100, CmdShowNewOnly = 33101, CmdEmphasizeNew = 33102, CmdShowOldOnly = 33103,
        CmdEmphasizeOld = 33104, CmdHideComparison = 33105, CmdMoveCopyDoxels = 33106,
    };

    explicit CRDwgCmpOvl(CSorbelDwg* dwg);
    ~CRDwgCmpOvl() override;

    // The old page: the drawing's image, or a bilevel copy of it at the comparison threshold.
    void PrepareOldImage(CSorbelImg* img);
    // 1 when the converted file or the new file opened; else 0 with the message shown.
    int Open(const CSbvDwgCmp& record, bool align);
    int OpenNewImage();

    // RDwgOverlay.
    void OnOldRotation(int degrees) override;
    const CSbvDwgCmp& GetRecord() const override { return m_record; }
    bool IsAligning() const override { return m_align != 0; }
    // Paints in place of the page into the window rectangle (the source part as the image
    // has it), or, for printing, the part into the destination.
    void Draw(QPainter& dc, const RECT& wndRect);
    void DrawOnDC(QPainter& dc, const RECT& dest, const RECT& part);

    void SetMode(int mode);
    int GetMode() const { return m_mode; }
    void MoveBy(int dx, int dy);
    void SetFineRotation(int delta);
    bool ResetFineRotation();
    void SetNewRotation(int degrees);
    void Rescale(double factor);
    // The units-per-pixel ratio of the new page's stored page scale to the old page's, when
    // both pages are to scale in the same real unit and the resolutions are known; 0 otherwise
    // (also for ratios that are not a finite number above 0).
    double ComputeScaleRatio();
    double GetScaleRatio() const { return m_scaleRatio; }
    // Rescales the new page by a ratio found, which becomes the comparison scale; false when
    // there was none.
    bool ApplyScaleRatio();
    // Stores the comparison: a changed new page is written, as shown, to its converted file
    // (a 1-bit TIFF in the project's temporary folder); an alignment adds the record. 0 with
    // the message shown when the file or the database refused; the overlay stays as it was.
    int Save();
    // Old points in image pixels of the view; the new ones as shown and in the new page's
    // pixels. 0 when refused (a turn of 15 degrees or more, points closer than a pixel, a
    // scale outside 0.1 to 10, or short distances the user does not confirm).
    int AlignByTwoPoints(POINT old1, POINT old2, POINT shown1, POINT shown2, POINT new1, POINT new2);
    void SetAlignLine(int x1, int y1, int x2, int y2);
    void HideAlignLine() { m_lineShown = 0; }
    // The new page alone is kept: no page change, rescale or alignment follows.
    void ReleaseWorkImages();
    // New resolution × comparison scale ÷ old resolution, three decimals.
    double GetPageScaleFactor() const;
    void DropDiff();

    // The pages the new drawing offers for a choice: one text and page index each, with the
    // loaded page; a single "1 of 1" that cannot be changed when there is no other page.
    struct PageChoices {
        QStringList texts;
        std::vector<int> pages;
        int current = 0;  // index into texts
        bool enabled = false;
    };
    PageChoices GetPageChoices() const;
    // Loads another page of the new drawing, unaligned and unscaled, turned as the shown new
    // page was. False, with nothing changed, for the loaded page or a page that cannot be
    // loaded.
    bool SelectPage(int page);

    // One entry of the comparison's menu; id 0 is a separator.
    struct MenuEntry {
        int id;
        QString text;
        bool checked;
    };
    std::vector<MenuEntry> GetMenuEntries(bool mayMove) const;
    // The display-mode commands; false for the commands the drawing window handles.
    bool OnMenuCommand(int id);

    // The page combo and the popup menu (in the drawing window target, which has widgets).
    void FillPageCombo(QComboBox& combo) const;
    void OnPageSelected(const QComboBox& combo);
    void BuildMenu(QMenu& popup, bool mayMove) const;

    // The difference image of the old page's source part S at the size of D, one 4-bit code
    // per pixel with the mode's colours.
    QImage BuildDiff(const RECT& dest, const RECT& src) const;
    // The code of a block of n source pixels of which o are black on the old page and nn on
    // the new one.
    static int DiffCode(int o, int nn, int n);
    static const QRgb* ModeColors(int mode);

private:
    const CSorbelImgBmp* NewPage() const;
    CSorbelImgBmp* NewPage();
    const CSorbelImgBmp* OldPage() const;
    // The image whose pages can be chosen: the kept new page source, else the new page.
    CSorbelImg* PagedImage() const;

    int m_mode = OldAndNew;
    int m_newDpi = 0;
    int m_oldDpi = 0;
    int m_align = 0;
    int m_lineShown = 0;
    int m_busy = 0;
    int m_changed = 0;
    double m_scaleRatio = 0;
    POINT m_line[2]{};
    RECT m_cacheSrc{};
    RECT m_cacheDest{};
    QImage m_cache;
    CSbvDwgCmp m_record;
    int m_oldW = 0;  // the old page, unrotated
    int m_oldH = 0;
    CSorbelDwg* m_dwg;  // not owned
    std::unique_ptr<CSorbelImgBmp> m_turned;
    std::unique_ptr<CSorbelImg> m_newSource;
    std::unique_ptr<CSorbelImgBmp> m_new;
    CSorbelImg* m_old = nullptr;  // the drawing's
    std::unique_ptr<CSorbelImgBmp> m_oldBilevel;
};

// The comparison overlay opened over the drawing's page for the record; none when the drawing
// shows no image of the back ends or the pages do not open.
std::unique_ptr<RDwgOverlay> OpenDwgCmpOverlay(CSorbelDwg& dwg, const CSbvDwgCmp& record, bool align);
// Hands the drawing model the opener above; called at start-up.
void InstallDwgCmpOverlay();
