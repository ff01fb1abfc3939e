// The item data file and the per-thread file objects: the exact record layout, creating the file at its
// first use, numbering from several threads and processes, and the names in error messages.
#include "app/ItemFiles.h"

#include "AppTestFolder.h"
#include "app/ProgramModule.h"
#include "platform/data/View.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/Process.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing_support::RecordingBackend;
using testing_support::Watchdog;

class ItemFilesTest : public app_testing::AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        rt::ResetModules();
        app::RegisterProgramModule();
    }
    void TearDown() override
    {
        rt::ResetModules();
        AppTestFolder::TearDown();
    }

    void run(const std::function<void()>& programMain)
    {
        Watchdog watchdog("application process");
        rt::RunProcess(backend, programMain);
    }

    // Adds `count` items through the thread's file objects, each with its own keywords.
    static void addItems(int count, const std::string& tag)
    {
        app::ThreadData& data = app::Thread();
        ASSERT_EQ(data.ItemFileRelationsRef->OpenFiles(), 0);
        for (int n = 0; n < count; ++n) {
            ASSERT_EQ(data.ItemFileAccessRef->PrimeAutoInc(), 0);
            app::ItemRecordBuffer().KEYWORDS = tag + std::to_string(n);
            ASSERT_EQ(data.ItemFileRelationsRef->Update(), 0);
        }
        data.ItemFileRelationsRef->CloseFiles();
    }

    std::set<std::int32_t> storedNumbers()
    {
        std::set<std::int32_t> numbers;
        std::size_t records = 0;
        run([&] {
            app::ThreadData& data = app::Thread();
            data.ItemFileRelationsRef->OpenFiles();
            data.ItemFileAccessRef->UseFile();
            rt::View view(app::Varida());
            view.setKeyOrder(app::ZOR::IDKEY);
            view.reset();
            while (view.next()) {
                numbers.insert(app::ItemRecordBuffer().ID);
                ++records;
            }
            data.ItemFileRelationsRef->CloseFiles();
        });
        EXPECT_EQ(records, numbers.size()) << "no number was given twice";
        return numbers;
    }

    RecordingBackend backend;
};

TEST_F(ItemFilesTest, recordBufferIsTheExactLayout_andReadsRebuildIt)
{
    std::string cleared;
    std::string stored;
    std::string memo;
    run([&] {
        cleared.assign(reinterpret_cast<const char*>(&app::ItemRecordBuffer()), sizeof(app::ItemRecord));
        app::ThreadData& data = app::Thread();
        ASSERT_EQ(data.ItemFileRelationsRef->OpenFiles(), 0);
        ASSERT_EQ(data.ItemFileAccessRef->PrimeAutoInc(), 0);
        app::ItemRecord& item = app::ItemRecordBuffer();
        item.KEYWORDS = "alpha beta";
        item.SUBJECT = "Sub";
        item.ITEMFILENAME = "/tmp/x.txt";
        std::memcpy(app::ItemMemoBuffer().data(), "body", 4);
        ASSERT_EQ(data.ItemFileRelationsRef->Update(), 0);

        const std::int32_t id = item.ID;
        app::Varida().clearBuffers();
        std::memset(app::ItemMemoBuffer().data(), 'x', app::ItemMemoBuffer().size());
        item.ID = id;
        ASSERT_EQ(data.ItemFileAccessRef->Fetch(app::ZOR::IDKEY), 0);
        stored.assign(reinterpret_cast<const char*>(&item), sizeof(app::ItemRecord));
        memo.assign(reinterpret_cast<const char*>(app::ItemMemoBuffer().data()), app::ItemMemoBuffer().size());
        data.ItemFileRelationsRef->CloseFiles();
    });

    std::string expectedCleared(4, '\0');
    expectedCleared += std::string(100, ' ') + std::string(200, '\0');
    EXPECT_EQ(cleared, expectedCleared) << "a thread starts with number 0 and empty texts";

    std::string expected("\x01\x00\x00\x00", 4);
    expected += "alpha beta" + std::string(90, ' ');
    expected += "Sub" + std::string(97, '\0');
    expected += "/tmp/x.txt" + std::string(90, '\0');
    ASSERT_EQ(stored.size(), 304u);
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(memo, "body" + std::string(app::ItemMemoSize - 4, '\0'));
}

TEST_F(ItemFilesTest, versionOneFileGetsEveryItemsReadableTextAtItsFirstUse)
{
    // The file as the program wrote it before it kept the readable text beside the body.
    const rt::FileDeclaration versionOne = rt::FileDeclaration::Builder("Varida", app::VaridaDeclaration().layout())
                                               .key("ZOR:IDKEY", {rt::KeyComponent{app::ZOR::ID}}, true, true)
                                               .memo("ZOR:ITEM", app::ItemMemoSize)
                                               .build();
    const std::vector<std::string> bodies = {
        "{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1 Hello\\par {\\b World}\\par}",
        "plain words",
        "",
    };
    {
        rt::DataFile older(versionOne);
        ASSERT_TRUE(older.create());
        ASSERT_TRUE(older.open());
        for (std::int32_t id = 1; const std::string& body : bodies) {
            older.clearBuffers();
            older.recordAs<app::ItemRecord>().ID = id++;
            std::memcpy(older.memo().data(), body.data(), body.size());
            ASSERT_TRUE(older.add()) << rt::PushErrorText();
        }
    }
    std::map<std::int32_t, std::string> texts;
    std::map<std::int32_t, std::string> memos;
    run([&] {
        app::ThreadData& data = app::Thread();
        data.ItemFileRelationsRef->OpenFiles();
        ASSERT_EQ(data.ItemFileAccessRef->UseFile(), 0) << rt::PushErrorText();
        rt::View view(app::Varida());
        while (view.next()) {
            const std::int32_t id = app::ItemRecordBuffer().ID;
            texts[id] = app::Varida().field(app::ZOR::ITEMTEXT).text();
            memos[id] = reinterpret_cast<const char*>(app::ItemMemoBuffer().data());
        }
        data.ItemFileRelationsRef->CloseFiles();
    });
    EXPECT_EQ(texts, (std::map<std::int32_t, std::string>{{1, "Hello\nWorld"}, {2, "plain words"}, {3, ""}}));
    EXPECT_EQ(memos[1], bodies[0]) << "the body itself stays in the memo";
}

TEST_F(ItemFilesTest, missingFileIsCreatedEmptyAtItsFirstUseAndNotBefore)
{
    bool existedAfterThreadStart = true;
    bool existedAfterOpenFiles = true;
    bool existedAfterUse = false;
    run([&] {
        existedAfterThreadStart = std::filesystem::exists("Varida.sqlite3");
        app::ThreadData& data = app::Thread();
        ASSERT_EQ(data.ItemFileRelationsRef->OpenFiles(), 0);
        existedAfterOpenFiles = std::filesystem::exists("Varida.sqlite3");
        ASSERT_EQ(data.ItemFileAccessRef->UseFile(), 0);
        existedAfterUse = std::filesystem::exists("Varida.sqlite3");
        data.ItemFileRelationsRef->CloseFiles();
    });
    EXPECT_FALSE(existedAfterThreadStart);
    EXPECT_FALSE(existedAfterOpenFiles) << "opening only counts until the file is used";
    EXPECT_TRUE(existedAfterUse);
    EXPECT_TRUE(storedNumbers().empty());
}

TEST_F(ItemFilesTest, threadsAddingAtOnceGetDistinctNumbers)
{
    run([&] {
        for (int t = 0; t < 2; ++t) {
            rt::StartThread([t] { addItems(40, "thread" + std::to_string(t) + "-"); });
        }
    });
    const auto numbers = storedNumbers();
    EXPECT_EQ(numbers.size(), 80u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 80);
}

TEST_F(ItemFilesTest, processesAddingAtOnceGetDistinctNumbers)
{
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordingBackend childBackend;
            rt::RunProcess(childBackend, [p] { addItems(40, "process" + std::to_string(p) + "-"); });
            ::_exit(testing::Test::HasFailure() ? 1 : 0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const auto numbers = storedNumbers();
    EXPECT_EQ(numbers.size(), 80u);
    EXPECT_EQ(*numbers.rbegin(), 80);
}

TEST_F(ItemFilesTest, processKilledWhileWritingLeavesEveryCommittedItem)
{
    int committed[2];
    ASSERT_EQ(::pipe(committed), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(committed[0]);
        RecordingBackend childBackend;
        rt::RunProcess(childBackend, [&] {
            app::ThreadData& data = app::Thread();
            data.ItemFileRelationsRef->OpenFiles();
            for (;;) {
                if (data.ItemFileAccessRef->PrimeAutoInc() != 0) {
                    ::_exit(1);
                }
                app::ItemRecordBuffer().KEYWORDS = "written before the kill";
                if (data.ItemFileRelationsRef->Update() != 0) {
                    ::_exit(1);
                }
                const std::int32_t number = app::ItemRecordBuffer().ID;
                if (::write(committed[1], &number, sizeof number) != sizeof number) {
                    ::_exit(1);
                }
            }
        });
        ::_exit(0);
    }
    ::close(committed[1]);
    std::set<std::int32_t> reported;
    std::int32_t number = 0;
    while (reported.size() < 60 && ::read(committed[0], &number, sizeof number) == sizeof number) {
        reported.insert(number);
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(committed[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer was killed, not ended";
    ASSERT_EQ(reported.size(), 60u);

    const auto numbers = storedNumbers();
    for (std::int32_t item : reported) {
        EXPECT_EQ(numbers.count(item), 1u) << "committed item " << item << " is missing";
    }
}

TEST_F(ItemFilesTest, duplicateKeyMessageNamesTheFileAndTheKey)
{
    run([&] {
        app::ThreadData& data = app::Thread();
        ASSERT_EQ(data.ItemFileRelationsRef->OpenFiles(), 0);
        ASSERT_EQ(data.ItemFileAccessRef->PrimeAutoInc(), 0);
        ASSERT_EQ(data.ItemFileAccessRef->PrimeAutoInc(), 0);
        app::ItemRecordBuffer().ID = 1;
        EXPECT_NE(data.ItemFileAccessRef->Insert(), 0);
        data.ItemFileRelationsRef->CloseFiles();
    });
    ASSERT_EQ(backend.messages().size(), 1u);
    EXPECT_THAT(backend.messages()[0].text, HasSubstr("Varida"));
    EXPECT_THAT(backend.messages()[0].text, HasSubstr("ID KEY"));
}

TEST_F(ItemFilesTest, eachThreadHasItsOwnBuffersAndObjects)
{
    app::ItemRecord* mainBuffer = nullptr;
    app::ItemRecord* otherBuffer = nullptr;
    app::ItemFileAccess* mainAccess = nullptr;
    app::ItemFileAccess* otherAccess = nullptr;
    run([&] {
        mainBuffer = &app::ItemRecordBuffer();
        mainAccess = app::Thread().ItemFileAccessRef;
        app::ItemRecordBuffer().KEYWORDS = "main";
        rt::StartThread([&] {
            otherBuffer = &app::ItemRecordBuffer();
            otherAccess = app::Thread().ItemFileAccessRef;
            app::ItemRecordBuffer().KEYWORDS = "other";
        });
    });
    EXPECT_NE(mainBuffer, otherBuffer);
    EXPECT_NE(mainAccess, otherAccess);
    EXPECT_NE(mainAccess, nullptr);
}

} // namespace
