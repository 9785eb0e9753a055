// State exchange of element trees with a settings store.
#include "guikit/GuiCnfg.h"

#include "guikit/GuiCont.h"

// Walks an element tree parent first, giving each element a key made of the type names on its
// path, and lets it exchange its state under that key.
void AppendKeyPart(QString& key, const QString& name)
{
    if (!key.isEmpty())
        key += QLatin1Char('/');
    key += name;
}

void ExchangeStateTree(CRGuiCnfg& cnfg, CRGui& element, const QString& key, bool save)
{
    // Works on a copy, so all siblings extend the same parent key.
    QString own = key;
    AppendKeyPart(own, element.m_strType);
    element.ExchangeState(own, cnfg, save);
    if (element.IsContainer()) {
        auto& cont = static_cast<CRGuiCont&>(element);
        for (int i = 0; i < cont.GetCount(); ++i)
            ExchangeStateTree(cnfg, *cont.GetChild(i), own, save);
    }
}
