// "Drawing Dimensions (as Rotated)": the size of the open drawing's page as shown, in inches,
// millimetres and dots, with its resolution.
#pragma once

#include <QDialog>

#include <array>

class CSorbelDwg;
class QLineEdit;

class CDlgDocDim : public QDialog {
public:
    enum : int { Idd = 241, IdcSizeIn = 1080, IdcSizeMm = 1082, IdcSizeDots = 1083, IdcDpi = 1097 };

    // Without a drawing the texts stay empty.
    explicit CDlgDocDim(const CSorbelDwg* dwg, QWidget* parent = nullptr);
    ~CDlgDocDim() override;

    QString GetSizeText(int n) const;

private:
    std::array<QLineEdit*, 4> m_sizes{};
};
