// The recovery's table as the log and the docs read it: the docs show its rows as they
// are, and the log's words tell every row apart.
#include "patch/RecoveryTable.h"
#include "RecoveryPage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct PageRow {
    const char* words;
    const char* archives;
    const char* beside;
    const char* done;
    const char* outcome;
};

#define QUORVINT_PAGE_ROW(condition, act, ends, words, archives, beside, done, outcome) \
    {words, archives, beside, done, outcome},
const PageRow kRows[] = {QUORVINT_RECOVERY_ROWS(QUORVINT_PAGE_ROW)};
#undef QUORVINT_PAGE_ROW

// The table as docs/how-a-patch-runs.md has it, in Markdown.
std::string PageTable()
{
    std::string table = "| the log's words | the archives | beside them | done | outcome (`/S` code) |\n"
                        "| --- | --- | --- | --- | --- |\n";
    for (const PageRow& row : kRows)
        table += std::string("| `") + row.words + "` | " + row.archives + " | " + row.beside + " | " + row.done +
                 " | " + row.outcome + " |\n";
    return table;
}

TEST(RecoveryTable, TheDocsShowEveryRowAsItIs)
{
    const std::string page = kRecoveryPage;
    const std::string table = PageTable();
    const std::size_t at = page.find(table);
    // Nothing more of a table after it: a row the program lost stays in the docs otherwise.
    EXPECT_TRUE(at != std::string::npos && page.compare(at + table.size(), 1, "|") != 0)
        << "docs/how-a-patch-runs.md should show the recovery's table as:\n"
        << table;
}

TEST(RecoveryTable, TheLogsWordsTellEveryRowApart)
{
    std::set<std::string> seen;
    for (const PageRow& row : kRows) {
        SCOPED_TRACE(row.words);
        EXPECT_TRUE(*row.words);
        EXPECT_TRUE(seen.insert(row.words).second) << "two rows with the same words";
        // The log ends the row's words with a semicolon or the line.
        EXPECT_EQ(std::string(row.words).find_first_of(";\r\n"), std::string::npos);
    }
}

} // namespace
