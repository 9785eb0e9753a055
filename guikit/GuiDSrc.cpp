// Defaults of data sources.
#include "guikit/GuiDSrc.h"

#include "guikit/GuiCont.h"

bool CRGuiDSrc::IsEditOnDemand(CRGui* element)
{
    if (element->m_bMulti)
        return true;
    return element->m_nDepth >= 3 && element->m_pParent && element->m_pParent->IsGridRow();
}
