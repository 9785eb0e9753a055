// Dialog 141 "User Preferences": thirteen pages of settings, read before the sheet opens,
// checked page by page on OK (the first page at fault comes to the front and the sheet stays
// open) and written after OK; Cancel writes nothing.
#pragma once

#include <QDialog>

#include <array>

class CDlgPrefBdCd;
class CDlgPrefCvt;
class CDlgPrefDwg;
class CDlgPrefExp;
class CDlgPrefFile;
class CDlgPrefGen;
class CDlgPrefHint;
class CDlgPrefImp;
class CDlgPrefLook;
class CDlgPrefPSrch;
class CDlgPrefPoints;
class CDlgPrefPrt;
class CDlgPrefXHair;
class CRPrefPage;
class QTabWidget;

class CDlgPrefs : public QDialog {
    Q_OBJECT
public:
    enum : int { Idd = 141, IdcTabs = 1276 };
    // Tab indexes.
    enum : int {
        PageDwg,
        PageXHair,
        PageGen,
        PageFile,
        PageCvt,
        PageLook,
        PagePrt,
        PageBdCd,
        PagePSrch,
        PageImp,
        PageExp,
        PageHint,
        PagePoints,
        PageCount
    };

    explicit CDlgPrefs(QWidget* parent = nullptr);
    ~CDlgPrefs() override;

    // Loads every page, runs the sheet and, after OK, saves every page: IDOK or IDCANCEL.
    int DoModal();
    // The page of that tab index to the front; the field with the focus keeps it.
    void ShowPage(int index);
    // The "Look" page's "Automatically restart the application when preferences are saved".
    bool GetRestart() const;

    QTabWidget* GetTabs() const { return m_tabs; }
    CRPrefPage* GetPage(int index) const;
    CDlgPrefGen& Gen() const { return *m_gen; }
    CDlgPrefFile& File() const { return *m_file; }
    CDlgPrefLook& Look() const { return *m_look; }
    CDlgPrefExp& Exp() const { return *m_exp; }

    void accept() override;

private:
    QTabWidget* m_tabs;
    CDlgPrefDwg* m_dwg;
    CDlgPrefXHair* m_xhair;
    CDlgPrefGen* m_gen;
    CDlgPrefFile* m_file;
    CDlgPrefCvt* m_cvt;
    CDlgPrefLook* m_look;
    CDlgPrefPrt* m_prt;
    CDlgPrefBdCd* m_bdcd;
    CDlgPrefPSrch* m_psrch;
    CDlgPrefImp* m_imp;
    CDlgPrefExp* m_exp;
    CDlgPrefHint* m_hint;
    CDlgPrefPoints* m_points;
    std::array<CRPrefPage*, PageCount> m_pages{};
};
