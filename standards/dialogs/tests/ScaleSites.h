// Test sites of the scale dialogs: standard scales kept in memory and a drawing window that
// records what the dialogs ask of it; helpers that drive dialogs with real input events.
#pragma once

#include "foundation/Scale.h"
#include "standards/dialogs/ScaleDwgWnd.h"
#include "standards/dialogs/StdScaleStore.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QDialog;
class QLineEdit;

// Standard scales in table order, with the manager's messages for refused writes.
class RMemStdScales : public RStdScaleStore {
public:
    QStringList ListStdScaleDescs() override;
    bool LoadStdScale(const QString& desc, CRScale& scale, std::unique_ptr<CRDataRec>* row) override;
    bool AddStdScale(const CRScale& scale, QString& message) override;
    bool UpdateStdScale(const CRScale& scale, const CRDataRec* earlier, QString& message) override;
    bool DeleteStdScale(const QString& desc, QString& message) override;
    bool MayEditStdScales() override { return mayEdit; }

    CRScale* Find(const QString& desc);
    void Add(const QString& desc, double dwg, int dwgUom, double act, int actUom);

    std::vector<CRScale> scales;
    bool mayEdit = true;
    // The description of the scale last loaded; updates rewrite it.
    QString loaded;
};

class RTestDwgWnd : public QWidget, public RScaleDwgWnd {
public:
    RTestDwgWnd();
    ~RTestDwgWnd() override;

    QWidget* GetWidget() override { return this; }
    const CRScale* GetPageScale() const override { return pageScale.get(); }
    void SetPageScale(const CRScale& scale) override;
    int GetImgPage() const override { return page; }
    int GetDpiX() const override { return dpiX; }
    const std::vector<std::unique_ptr<CRScaleDet>>& GetDetScales() const override { return detScales; }
    bool AddDetScale(CRScaleDet& det, QString& error) override;
    bool UpdateDetScale(const CRScaleDet& det, QString& error) override;
    bool DeleteDetScale(const QString& id, QString& error) override;
    POINT WndToImg(POINT point) const override { return {point.x * zoomOut, point.y * zoomOut}; }
    void SetRubberBand(RRubberBand mode, POINT anchor) override;
    void PushPickTool(RScalePickOwner* owner) override { tool = owner; }
    void PopPickTool() override { tool = nullptr; }
    void ShowHint(const RScaleHint& shown, RScalePickOwner* owner) override;
    void CloseHint() override { hint = 0; }
    void RefreshPrompt() override { ++prompts; }
    void PostCommand(int command) override { posted.push_back(command); }
    void Repaint() override { ++repaints; }
    void SetDlgOpen(bool set, int bits) override;

    // A left-button release on the window, as the picking tool passes it on; the tool goes
    // when the owner answers 1.
    void Click(int x, int y);
    CRScaleDet& AddDetail(const QString& desc, int onPage, const RECT& rect);

    std::unique_ptr<CRScale> pageScale;
    int pageScaleWrites = 0;
    int page = 0;
    int dpiX = 200;
    int zoomOut = 1;  // window points to image pixels
    std::vector<std::unique_ptr<CRScaleDet>> detScales;
    int nextId = 1;
    int detUpdates = 0;
    RScalePickOwner* tool = nullptr;
    int hint = 0;  // the open hint's id
    RScalePickOwner* hintOwner = nullptr;
    std::vector<int> hints;
    RRubberBand rubber = RubberOff;
    POINT rubberAnchor{};
    int prompts = 0;
    std::vector<int> posted;
    int repaints = 0;
    int dlgMask = 0;
};

// Types into the line edit as a user does, replacing its text.
void TypeInto(QLineEdit* edit, const QString& text);
// Picks the item by typing its first letters into the closed combo.
void ChooseInCombo(QComboBox* combo, const QString& text);
// Runs the action on the modal dialog that opens next, once it is shown.
void OnNextModal(std::function<void(QDialog*)> action);
// Shows the window and waits until it is active, so that focus moves between its fields.
bool ShowActive(QWidget* window);
