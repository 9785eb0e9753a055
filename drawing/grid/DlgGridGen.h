// "Generate Grid Drawing": a blank sheet with a square grid at a standard scale, written as a
// 1-bit TIFF file that the caller may add to the current project. Modal.
#pragma once

#include "drawing/grid/GridGen.h"

#include <QDialog>

#include <memory>

class CSbvProj;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class RStdScaleStore;

class CDlgGridGen : public QDialog {
    Q_OBJECT
public:
    enum : int {
        Idd = 278,
        IdcScale = 1089, IdcSize = 1090, IdcCustomWidth = 1080, IdcCustomHeight = 1081, IdcMargin = 1094,
        IdcTotalWidth = 1084, IdcTotalHeight = 1085, IdcGridSize = 1083, IdcStyle = 1092, IdcDpi = 1091,
        IdcThickness = 1086, IdcAddToProj = 1155, IdcPaperUnit = 1248, IdcGridUnit = 1249, IdcTotalUnit = 1250,
    };

    // Without a store the standard scales come from the standards database (not owned when
    // given).
    explicit CDlgGridGen(QWidget* parent, int idd = Idd, RStdScaleStore* store = nullptr);
    ~CDlgGridGen() override;

    // The current project, when one is open (not owned); set before exec.
    void SetProject(const CSbvProj* proj) { m_proj = proj; }

    // After OK: the written file, and whether it is to be added to the project (cleared when
    // the generation failed).
    const QString& GetOutputFile() const { return m_outFile; }
    bool GetAddToProj() const { return m_vals.addToProj != 0; }
    const RGridGenVals& GetValues() const { return m_vals; }

    QWidget* GetControl(int id) const;

    // OK: the checks, the file prompt (cancelling it keeps the dialog open), the stored
    // choices and the generation.
    void accept() override;

protected:
    // The first showing restores the last choices.
    void showEvent(QShowEvent* event) override;

private:
    void FillLists();
    void FillScales();
    void LoadValues();
    void SaveValues() const;
    void GetValuesFromControls();
    void UpdateSizes();
    void OnScaleChosen();
    void OnSizeOrMarginChosen();
    // The save-file prompt; empty when cancelled.
    QString AskOutputFile() const;
    void Generate();

    RStdScaleStore* m_store;
    std::unique_ptr<RStdScaleStore> m_ownStore;
    const CSbvProj* m_proj = nullptr;
    RGridGenVals m_vals;
    QString m_outFile;
    bool m_updating = false;
    bool m_opened = false;

    QComboBox* m_scale;
    QComboBox* m_size;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QComboBox* m_margin;
    QLineEdit* m_totalWidth;
    QLineEdit* m_totalHeight;
    QLineEdit* m_grid;
    QComboBox* m_style;
    QComboBox* m_dpi;
    QSpinBox* m_thickness;
    QCheckBox* m_addToProj;
    QLabel* m_paperUnit;
    QLabel* m_gridUnit;
    QLabel* m_totalUnit;
};
