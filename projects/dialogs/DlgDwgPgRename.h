// "Enter Drawing Description": a modeless window that renames the open drawing, or its current
// page when it has several, and with "Rename multiple drawings and/or pages" walks on to the
// next page or drawing after each rename.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QString>

#include <functional>

class CSorbelDwg;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CDlgDwgPgRename : public QDialog {
public:
    enum : int { Idd = 442, IdcText = 1080, IdcMulti = 1436 };

    // What the window asks of the program.
    struct RHost {
        // The drawing the document shows; null for none.
        std::function<CSorbelDwg*()> openDwg;
        // The next page of the open drawing, else the first page of the project's next visible
        // drawing; false when there is none.
        std::function<bool()> gotoNext;
        // A drawing (page < 0) or one of its pages got the text as its name.
        std::function<void(const QString& docId, int page, const QString& text)> renamed;
        // The window's bit of the open-dialog mask, set while it is open.
        std::function<void(bool open)> setDlgOpen;
    };

    CDlgDwgPgRename(RHost host, QWidget* parent);
    ~CDlgDwgPgRename() override;

    // Takes the open drawing and its current page: the drawing's description, or the page's
    // stored description for a drawing of several pages.
    void LoadCurrent();

    QLineEdit* GetEdit() const { return m_edit; }
    QCheckBox* GetMultiBox() const { return m_multi; }
    QPushButton* GetOkButton() const { return m_ok; }
    const QString& GetDocId() const { return m_docId; }
    int GetPage() const { return m_page; }
    bool IsMultiPage() const { return m_multiPage; }

    // Stores the text; then the next page or drawing, or the window closes. A write the
    // project database refuses shows its answer and the window stays.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The name goes into the database and, while it is open, into the drawing; false with the
    // manager's message shown.
    bool Store(const QString& text);
    void Close(int result);

    RHost m_host;
    QLineEdit* m_edit;
    QCheckBox* m_multi;
    QPushButton* m_ok;
    QString m_docId;
    int m_page = 0;
    bool m_multiPage = false;
    bool m_maskSet = false;
    // The versions of what was read: the drawing's row, or the page description's setting.
    QByteArray m_rowVersion;
    QByteArray m_prefVersion;
};
