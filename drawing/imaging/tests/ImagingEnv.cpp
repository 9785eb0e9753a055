// The imaging code starts once for the test process, as the application starts it.
#include "drawing/imaging/SorbelImg.h"

#include <gtest/gtest.h>

namespace {

class ImagingEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InitImaging(); }
    void TearDown() override { ExitImaging(); }
};

const ::testing::Environment* const kImaging = ::testing::AddGlobalTestEnvironment(new ImagingEnvironment);

}  // namespace
