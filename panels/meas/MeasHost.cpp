// The host of the measurement panels in force.
#include "panels/meas/MeasHost.h"

#include "model/records/PnlBrkdn.h"

namespace {

std::unique_ptr<RCPnlMeasHost>& Slot()
{
    static std::unique_ptr<RCPnlMeasHost> host;
    return host;
}

}  // namespace

RCPnlMeasHost::~RCPnlMeasHost() = default;

std::vector<RPnlBrkdnDox> RCPnlMeasHost::GetFilterDoxels() const
{
    return {};
}

RCPnlMeasHost& GetCPnlMeasHost()
{
    static RCPnlMeasHost none;
    return Slot() ? *Slot() : none;
}

void SetCPnlMeasHost(std::unique_ptr<RCPnlMeasHost> host)
{
    Slot() = std::move(host);
}
