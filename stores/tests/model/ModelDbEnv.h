// The standards and project databases on fresh local files, for the model's tests, with the
// process-wide libraries of the model made anew for every test.
#pragma once

#include <QString>

#include <gtest/gtest.h>

class ModelDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The file of the standards database, for tests that change it behind the manager.
    QString StdsPath() const;
    // From now on the store refuses to delete rows of that standards table.
    void RefuseStdsDeletes(const char* table);
};
