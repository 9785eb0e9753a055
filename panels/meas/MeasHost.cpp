// The host of the measurement panels in force.
#include "panels/meas/MeasHost.h"

#include "model/records/PnlBrkdn.h"
#include "foundation/ObjSlot.h"

namespace {

// The host the program installs; it owns the host.
struct RCPnlMeasHostServices {
    RObjSlot<RCPnlMeasHost> host{"RCPnlMeasHostServices.host"};
};

RObjSlot<RCPnlMeasHost>& Slot() { return RSlotTableOf<RCPnlMeasHostServices>::Get().host; }

}  // namespace

RCPnlMeasHost::~RCPnlMeasHost() = default;

std::vector<RPnlBrkdnDox> RCPnlMeasHost::GetFilterDoxels() const
{
    return {};
}

RCPnlMeasHost& GetCPnlMeasHost()
{
    static RCPnlMeasHost none;
    RCPnlMeasHost* host = Slot().Get();
    return host ? *host : none;
}

void SetCPnlMeasHost(std::unique_ptr<RCPnlMeasHost> host)
{
    Slot().Own(std::move(host));
}
