// Drawings in these tests open their images with the program's back ends, as after start-up.
#include "drawing/imaging/SorbelImg.h"

#include <gtest/gtest.h>

namespace {

class ImagingEnv : public ::testing::Environment {
public:
    void SetUp() override { InitImaging(); }
    void TearDown() override { ExitImaging(); }
};

[[maybe_unused]] const ::testing::Environment* const kImagingEnv =
    ::testing::AddGlobalTestEnvironment(new ImagingEnv);

}  // namespace
