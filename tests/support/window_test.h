#pragma once
// The set-up the window tests share: the C.UTF-8 locale, a temporary home
// whose data folder the program's files go to, the process-wide state reset,
// and every message box recorded and answered from a queue.
#include "box_recorder.h"
#include "core/storage/data_folder.h"
#include "process_state.h"
#include "scoped_locale.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <deque>
#include <vector>

namespace tolvane::test {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(utf8.ok());
        ASSERT_TRUE(home.isValid());
        ResetProcessState();
        data = SetupDataFolder(home.path());
        RecordMessageBoxes(boxes, &answers);
    }
    void TearDown() override { ResetProcessState(); }

    ScopedLocale utf8{"C.UTF-8"};
    QTemporaryDir home;
    DataFolderPaths data;  // the program's files, under home
    std::vector<BoxRequest> boxes;
    std::deque<BoxAnswer> answers;  // empty: OK, or No to a question
};

}  // namespace tolvane::test
