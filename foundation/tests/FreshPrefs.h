// Tests that read and write application settings start from an empty user hive.
#pragma once

#include <gtest/gtest.h>

// Deletes the settings object and the user's settings; the next GetAppPrefs starts afresh.
void ClearUserPrefs();

class FreshPrefsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
