#include "ItemFiles.h"

#include "platform/data/BoundNames.h"
#include "platform/runtime/PerThread.h"

namespace app {

namespace {

rt::PerThread<ThreadData> threadData;

} // namespace

ThreadData& Thread()
{
    return threadData.ThreadInstance();
}

void ItemFileAccess::Setup()
{
    cl::FileAccess::Setup(Varida(), *Thread().ThreadErrors);
    FILENAMEVALUE = "Varida";
    BUFFER = Varida().record();
    CREATE = 1;
    LOCKRECOVER = 10;
    RegisterKey(ZOR::IDKEY, "ID KEY", true);
    Thread().ItemFileAccessRef = this;
}

void ItemFileAccess::BindFieldNames()
{
    cl::FileAccess::BindFieldNames();
    rt::BindName("ZOR:Item", rt::FieldRef(rt::FieldType::String, ItemMemoBuffer()));
}

void ItemFileAccess::Teardown()
{
    cl::FileAccess::Teardown();
    Thread().ItemFileAccessRef = nullptr;
}

void ItemFileRelations::Setup()
{
    Thread().ItemFileAccessObject->Setup();
    cl::FileRelations::Setup(*Thread().ItemFileAccessRef, 1);
}

void ItemFileRelations::Teardown()
{
    ThreadData& data = Thread();
    if (data.ItemFileAccessObject) {
        data.ItemFileAccessObject->Teardown();
    }
    cl::FileRelations::Teardown();
    data.ItemFileRelationsRef = nullptr;
    data.ItemFileAccessObject.reset();
}

namespace VaridaFiles {

void AllocateObjects()
{
    ThreadData& data = Thread();
    data.ItemFileAccessObject = std::make_unique<ItemFileAccess>();
    data.ItemFileRelationsObject = std::make_unique<ItemFileRelations>();
    data.ItemFileRelationsRef = data.ItemFileRelationsObject.get();
}

void SetUpObjects()
{
    Thread().ItemFileRelationsObject->Setup();
}

void TearDownObjects()
{
    ThreadData& data = Thread();
    if (data.ItemFileRelationsObject) {
        data.ItemFileRelationsObject->Teardown();
        data.ItemFileRelationsObject.reset();
    }
}

} // namespace VaridaFiles

namespace ProgramModule {

void ThreadStart()
{
    ThreadData& data = Thread();
    data.ThreadErrors = std::make_unique<cl::ErrorReporter>();
    data.RequestToCallee = 0;
    data.ResponseFromCallee = 0;
    data.NavigationRequest = 0;
    VaridaFiles::AllocateObjects();
    VaridaFiles::SetUpObjects();
}

void ThreadEnd()
{
    ThreadData& data = Thread();
    // The procedures' views are closed by their own modules' thread ends, which run before this one.
    VaridaFiles::TearDownObjects();
    data.ThreadErrors.reset();
}

} // namespace ProgramModule

} // namespace app
