// Work breakdown values of several traces or measurements as one value per category, with the
// categories where they differ, and the cell that suggests a category's default values.
#pragma once

#include "guikit/GuiDSrc.h"
#include "guikit/GuiSmart.h"
#include "model/records/BrkdnCat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CRTrace;
class CSbvBrkdnCat;
class CSbvDoxTko;

class CSbvBrkdnDSrc : public CRGuiDSrc {
public:
    CSbvBrkdnDSrc();

    // The element's field id is the category's position in the breakdown manager.
    int GetMaxLength(CRGui* element) override;
    void GetText(CRGui* element, QString& text) override;
    bool PutText(CRGui* element, const QString& text, QString& message, QString& stored) override;

    // Values by category ID; the mixed flag where another trace differs (case counts).
    void LoadFromTraces(const std::vector<const CRTrace*>& traces);
    // Values by category number; also switches the project mode on.
    void LoadFromTkos(const std::vector<const CSbvDoxTko*>& tkos);
    // Every category that is not mixed; a value that is no default yet becomes a default of the
    // standards (the standards refuse it while their lock protects them).
    void ApplyToTrace(CRTrace& trace) const;
    // Every category used in the project that is not mixed; a new value becomes a default of the
    // measurement's project.
    void ApplyToTko(CSbvDoxTko& tko) const;

    // Sizes the arrays to the manager's categories when their count changed.
    void CheckSize();
    QString GetValue(int index) const;
    bool IsMixed(int index) const;
    bool IsProjMode() const { return m_bProjMode != 0; }

private:
    // Per category the first object's value, mixed where another differs (case counts).
    void Fill(size_t objects, const std::function<QString(const CSbvBrkdnCat&, size_t)>& valueOf);

    std::int32_t m_nCats = -1;
    std::int32_t m_bProjMode = 0;
    std::vector<QString> m_values;
    std::vector<std::int32_t> m_mixed;
};

// A category's value, typed with the category's default values offered. Its field id is the
// category's position in the breakdown manager.
class CRGuiSmartBrkdn : public CRGuiSmart {
public:
    enum : int { MaxChoices = 100 };

    // projId: the project whose defaults are offered with the standards' (empty: the standards'
    // only); code: posted with the row's index after a stored value (0: none).
    CRGuiSmartBrkdn(int catIndex, const QString& projId, int code);

    std::unique_ptr<CRGui> Clone() const override;
    bool CanClone() const override { return true; }
    bool StoreText(const QString& text, QString& message) override;
    int GetMaxLength() override;
    bool LoadText(int flags) override;
    void ShowChoices(bool all) override;
    void TakeChoice(int index) override;
    int OnNotify(int code, RGuiArg arg) override;

    // The category of the cell; none when the manager no longer has it.
    virtual CSbvBrkdnCat* GetCat() const;
    // The texts offered last, in their order.
    const std::vector<QString>& GetChoiceTexts() const { return m_choiceTexts; }

    QString m_strProjID;
    std::int32_t m_nCode = 0;

protected:
    // The text the editor holds, else the stored one.
    QString TypedText() const;

private:
    CSbvBrkdnDfltPtrArray m_choices;
    std::vector<QString> m_choiceTexts;
};

// The category at the position (with or without the grid field flag); null when there is none.
CSbvBrkdnCat* BrkdnCatAt(int index);
// False, with the message, when the category is locked for new codes and the text is none of
// its codes (project mode: the project's codes count too).
bool CheckBrkdnValue(const CSbvBrkdnCat& cat, const QString& text, bool projMode, QString& message);
// The trace's value of the category; a value that is no default yet becomes a default of the
// standards (the standards refuse it while their lock protects them).
void SetStdTraceBrkdnValue(CRTrace& trace, const QString& catId, const QString& value);

// Sorted texts "value-tool tip" (or the value) of defaults, each text once, empty texts dropped;
// dflts keeps the defaults in the order of the texts.
std::vector<QString> MakeBrkdnChoiceTexts(CSbvBrkdnDfltPtrArray& dflts);
