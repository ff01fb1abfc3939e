// The thread's file objects for `Varida` and what the program module does for every thread at its start
// and at its end.
#pragma once

#include "ItemRecord.h"
#include "platform/classlib/ErrorReporter.h"
#include "platform/classlib/FileAccess.h"
#include "platform/classlib/FileRelations.h"
#include "platform/data/View.h"

#include <cstdint>
#include <memory>

namespace app {

class ItemFileAccess : public cl::FileAccess {
public:
    // Sets the object up on the thread's `Varida`: name "Varida" in messages, the record buffer, create
    // when missing, lock recovery 10, key ZOR:IDKEY "ID KEY" numbered automatically.
    void Setup();
    void BindFieldNames() override;
    void Teardown() override;
};

class ItemFileRelations : public cl::FileRelations {
public:
    // Sets up the thread's ItemFileAccess first, then the relations with use-logout.
    void Setup();
    void Teardown() override;
};

// The program's per-thread variables.
struct ThreadData {
    std::uint8_t RequestToCallee = 0;
    std::uint8_t ResponseFromCallee = 0;
    std::int32_t NavigationRequest = 0;
    std::unique_ptr<cl::ErrorReporter> ThreadErrors;
    std::unique_ptr<ItemFileAccess> ItemFileAccessObject;
    std::unique_ptr<ItemFileRelations> ItemFileRelationsObject;
    ItemFileAccess* ItemFileAccessRef = nullptr;
    ItemFileRelations* ItemFileRelationsRef = nullptr;
    ItemRecord ItemHistoryCopy{};
    bool historyCleared = false;
    std::unique_ptr<rt::View> BrowseView;
    std::unique_ptr<rt::View> ItemReportView;
    std::unique_ptr<rt::View> AllItemsView;
    std::uint8_t BrowseViewUsed = 0;
    std::uint8_t ItemReportViewUsed = 0;
    std::uint8_t AllItemsViewUsed = 0;
};

// The calling thread's variables.
ThreadData& Thread();

namespace VaridaFiles {
void AllocateObjects();
void SetUpObjects();
void TearDownObjects();
} // namespace VaridaFiles

// The program module's per-thread hooks.
namespace ProgramModule {
void ThreadStart();
void ThreadEnd();
} // namespace ProgramModule

} // namespace app
