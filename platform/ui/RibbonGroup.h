// A page of the ribbon and its groups. A group shows its controls over its caption; when the
// page is too narrow for all its groups, groups fold from the right into one button that opens
// the group's controls in a popup.
#pragma once

#include <QWidget>

#include <vector>

class QFrame;
class QToolButton;
class QVBoxLayout;
class RRibbonBar;
class RRibbonNode;

class RRibbonGroupWnd : public QWidget {
public:
    RRibbonGroupWnd(RRibbonBar& bar, const RRibbonNode& group, QWidget* parent);

    const QString& GetCaption() const { return m_caption; }
    bool IsFolded() const { return m_folded; }
    void SetFolded(bool folded);
    int ExpandedWidth() const;
    int FoldedWidth() const;
    QToolButton* GetFoldedButton() const { return m_foldedButton; }
    // While folded: the group's controls in a popup under its button, and back.
    void ShowPopup();
    void HidePopup();
    bool IsPopupShown() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void ReturnBody();

    RRibbonBar& m_bar;
    QString m_caption;
    QWidget* m_body = nullptr;
    QToolButton* m_foldedButton = nullptr;
    QFrame* m_popup = nullptr;
    QVBoxLayout* m_layout = nullptr;
    bool m_folded = false;
};

class RRibbonPageWnd : public QWidget {
public:
    RRibbonPageWnd(RRibbonBar& bar, const RRibbonNode& page, QWidget* parent);

    const std::vector<RRibbonGroupWnd*>& Groups() const { return m_groups; }
    // Folds the groups from the right until the rest fit the width; unfolds them when they fit.
    void Fit(int width);
    // A page takes any width: its groups fold.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<RRibbonGroupWnd*> m_groups;  // children
    bool m_fitting = false;
    int m_pendingWidth = -1;
};

// The height of a large button, whose caption has up to two lines: three rows of small
// controls share it.
int RibbonLargeHeight(const QWidget& widget);
