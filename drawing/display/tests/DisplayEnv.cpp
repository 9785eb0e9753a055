// The drawing display hands the drawing model its comparison overlay once for the test
// process, as the application's start-up does.
#include "drawing/display/DwgCmpOvl.h"

#include <gtest/gtest.h>

namespace {

class DisplayEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallDwgCmpOverlay(); }
};

const ::testing::Environment* const kDisplay = ::testing::AddGlobalTestEnvironment(new DisplayEnvironment);

}  // namespace
