// The window a database conversion shows while it copies the tables: the file, the table and
// a bar. The conversion cannot be cancelled half-way, so the window has no Cancel.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class CDlgDCvtProgress : public QDialog {
public:
    explicit CDlgDCvtProgress(QWidget* parent = nullptr);

    // Shown with the first line ("Converting <file>"); each table line starts the bar again.
    void Open(const QString& firstLine);
    void SetTableLine(const QString& line);
    // 0 to 100.
    void SetPos(int pos);
    // Paints and keeps the program alive; the user's input waits until the conversion ends.
    void PumpMessages();

    QString GetFileLine() const;
    QString GetTableLine() const;
    int GetPos() const;

private:
    QLabel* m_file;
    QLabel* m_table;
    QProgressBar* m_bar;
};

// Installs one window for the conversions of the program's start (SetDbConvertProgress).
void InstallDbConvertProgress();
