// The "Image Enhancement" tool window: how a bi-level raster page is shown (as it is, as grey,
// or black or white at a level), applied to the open drawing's page as the user picks it and
// stored once when the window goes.
#pragma once

#include <QDialog>
#include <QPointer>

class CRWndDwgLt;
class CSorbelDwg;
class QRadioButton;
class QSlider;

class CDlgImgEnh : public QDialog {
    Q_OBJECT
public:
    // Modeless over the window, for the drawing it shows; deletes itself once closed.
    CDlgImgEnh(CRWndDwgLt& wnd, CSorbelDwg& dwg);
    ~CDlgImgEnh() override;

    // Shows the image's mode and level.
    void SyncControls();
    // Stores the enhancement and lets the window go; only the first call does anything.
    void Finish();
    QRadioButton* GetModeButton(int mode) const;
    QSlider* GetSlider() const { return m_slider; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The drawing's image takes the mode and level and the window repaints.
    void Apply(int mode, int level);
    void ApplySlider();
    // The drawing while the window still shows it, else null.
    CSorbelDwg* Dwg() const;

    QPointer<CRWndDwgLt> m_wnd;
    CSorbelDwg* m_dwg;
    bool m_closing = false;
    bool m_initialised = false;
    QRadioButton* m_none = nullptr;
    QRadioButton* m_grey = nullptr;
    QRadioButton* m_thin = nullptr;
    QSlider* m_slider = nullptr;
};
