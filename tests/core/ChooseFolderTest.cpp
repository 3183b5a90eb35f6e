/*
 * Runs ChooseFolder against a scripted shell that records each chooser and supplies the answer, so
 * no dialog opens.
 */
#include "core/ChooseFolder.h"
#include "tests/support/ScriptedShell.h"

#include <gtest/gtest.h>

TEST(ChooseFolder, EveryCallerGetsTheSameTitleAndItsOwnPreselection)
{
    ScriptedShell shell;
    // The answers are handed out in order, one to each chooser.
    shell.folderAnswers = {"/chosen/one", "/chosen/two"};
    QString capture, playlist;

    ChooseFolder(capture, nullptr, "/pictures");
    ChooseFolder(playlist, nullptr, "/music");

    ASSERT_EQ(shell.choosers.size(), 2u);
    for (const auto& chooser : shell.choosers)
        EXPECT_EQ(chooser.caption, "Choose the directory to save captured image...");
    EXPECT_EQ(shell.choosers[0].folder, "/pictures");
    EXPECT_EQ(shell.choosers[1].folder, "/music");
    EXPECT_EQ(capture, "/chosen/one");
    EXPECT_EQ(playlist, "/chosen/two");
}

TEST(ChooseFolder, CancelLeavesTheCallersFolderAsItWas)
{
    // No answer is scripted, which the shell treats as a cancelled chooser.
    ScriptedShell shell;
    QString folder = "/kept";
    ChooseFolder(folder, nullptr, "/start");
    EXPECT_EQ(folder, "/kept");
}
