// Runs the real program in a fresh working folder: items seeded through the program's own file objects,
// scenario scripts run against it on the headless backend.
#pragma once

#include "AppTestFolder.h"
#include "app/ItemFiles.h"
#include "app/Procedures.h"
#include "app/ProgramModule.h"
#include "app/WindowResources.h"
#include "platform/headless/ScenarioRunner.h"
#include "platform/runtime/Process.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/Watchdog.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace app_testing {

struct Seed {
    std::string keywords;
    std::string subject;
    std::string fileName;
    std::string body;
};

class ProgramTest : public AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        rt::ResetModules();
        app::AddWindowResources();
        app::RegisterProgramModule();
        app::RegisterProcedureModules();
    }
    void TearDown() override
    {
        rt::ResetModules();
        AppTestFolder::TearDown();
    }

    // Runs `work` on the main thread of a program run of its own, with the data file open.
    static void onProgramThread(const std::function<void()>& work)
    {
        testing_support::RecordingBackend backend;
        testing_support::Watchdog watchdog("reading or writing items", std::chrono::seconds(60));
        rt::RunProcess(backend, [&] {
            app::ThreadData& data = app::Thread();
            data.ItemFileRelationsRef->OpenFiles();
            work();
            data.ItemFileRelationsRef->CloseFiles();
        });
    }

    // Adds items through the program's own file objects, numbered 1, 2, ...
    static void seed(const std::vector<Seed>& items)
    {
        onProgramThread([&] {
            app::ThreadData& data = app::Thread();
            for (const Seed& item : items) {
                ASSERT_EQ(data.ItemFileAccessRef->PrimeAutoInc(), 0);
                app::ItemRecord& record = app::ItemRecordBuffer();
                record.KEYWORDS = item.keywords;
                record.SUBJECT = item.subject;
                record.ITEMFILENAME = item.fileName;
                std::memcpy(app::ItemMemoBuffer().data(), item.body.data(), item.body.size());
                ASSERT_EQ(data.ItemFileRelationsRef->Update(), 0);
            }
        });
    }

    // The body of item `id` as the data file holds it.
    static std::string storedBody(int id)
    {
        std::string body;
        onProgramThread([&] {
            app::ItemRecordBuffer().ID = id;
            ASSERT_EQ(app::Thread().ItemFileAccessRef->Fetch(app::ZOR::IDKEY), 0);
            body = app::ItemBody();
        });
        return body;
    }

    static rt::ScenarioResult expectPasses(std::string_view script)
    {
        testing_support::Watchdog watchdog("scenario", std::chrono::seconds(90));
        rt::ScenarioRunner runner(app::ProgramMain);
        rt::ScenarioResult result = runner.run(script);
        EXPECT_TRUE(result.passed) << result.failure << "\n" << result.transcript;
        return result;
    }
};

} // namespace app_testing
