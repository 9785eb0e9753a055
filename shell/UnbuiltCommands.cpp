// The commands of menus and bars whose subsystem is not there yet.
#include "shell/UnbuiltCommands.h"

#include "foundation/AppCmds.h"
#include "foundation/DoxEdCmds.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<RUnbuiltCmd, 0> kUnbuilt{};

}  // namespace

std::span<const RUnbuiltCmd> UnbuiltCommands() { return kUnbuilt; }

const RUnbuiltCmd* FindUnbuiltCmd(UINT id)
{
    const auto* it = std::find_if(std::begin(kUnbuilt), std::end(kUnbuilt), [id](const RUnbuiltCmd& row) { return row.id == id; });
    return it == std::end(kUnbuilt) ? nullptr : it;
}
