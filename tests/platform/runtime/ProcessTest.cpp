// Module hooks, runtime threads and the process end.
#include "platform/runtime/Process.h"

#include "platform/runtime/EventFunctions.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/PerThread.h"
#include "platform/runtime/RuntimeThread.h"
#include "platform/runtime/WindowFunctions.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/StaticInUse.h"
#include "tests/support/Watchdog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::RecordingBackend;
using testing_support::Watchdog;

class Log {
public:
    void add(std::string line)
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(std::move(line));
    }
    std::vector<std::string> lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

void defineWindow()
{
    rt::WindowDefinition definition;
    definition.resourceKey = "test$process";
    definition.name = "WINDOW";
    definition.caption = "Process test";
    definition.at = rt::Rect{-1, -1, 100, 50};
    rt::AddWindowDefinition(definition);
}

class ProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        rt::ResetModules();
        defineWindow();
    }
    void TearDown() override { rt::ResetModules(); }

    RecordingBackend backend;
};

void addModule(Log& log, const std::string& name, int priority)
{
    rt::ModuleHooks hooks;
    hooks.name = name;
    hooks.priority = priority;
    hooks.prepareThread = [&log, name] { log.add(name + ".prepare"); };
    hooks.setup = [&log, name] { log.add(name + ".setup"); };
    hooks.threadStart = [&log, name] { log.add(name + ".start"); };
    hooks.threadEnd = [&log, name] { log.add(name + ".threadEnd"); };
    hooks.end = [&log, name] { log.add(name + ".end"); };
    rt::RegisterModule(hooks);
}

TEST_F(ProcessTest, modulesAreSetUpByPriorityThenTableOrder_andEndInReverse)
{
    Watchdog watchdog("module hooks");
    Log log;
    addModule(log, "program", 5);
    addModule(log, "library", 255);
    addModule(log, "driver", 16);
    addModule(log, "procedures", 5);

    rt::RunProcess(backend, [&] { log.add("main"); });

    EXPECT_THAT(log.lines(),
                ElementsAre("library.prepare", "library.setup", "library.start", "driver.prepare", "driver.setup",
                            "driver.start", "program.prepare", "program.setup", "program.start", "procedures.prepare",
                            "procedures.setup", "procedures.start", "main", "procedures.threadEnd", "program.threadEnd",
                            "driver.threadEnd", "library.threadEnd", "procedures.end", "program.end", "driver.end",
                            "library.end"));
}

TEST_F(ProcessTest, laterThreadsRunThreadHooksOnly_andTheProcessEndWaitsForThem)
{
    Watchdog watchdog("thread hooks");
    Log log;
    addModule(log, "program", 5);
    std::atomic<bool> workDone = false;

    rt::RunProcess(backend, [&] {
        rt::StartThread(
            [&] {
                std::this_thread::sleep_for(50ms);
                log.add("work");
                workDone = true;
            },
            0);
        log.add("main returns");
    });

    EXPECT_TRUE(workDone);
    EXPECT_THAT(log.lines(),
                ElementsAre("program.prepare", "program.setup", "program.start", "main returns", "program.prepare",
                            "program.start", "work", "program.threadEnd", "program.threadEnd", "program.end"));
}

// A test that gives up on a program leaves its threads running; when the test program ends before they do,
// it ends at once instead of destroying the static objects they still use under them.
TEST(ProcessEndDeathTest, exitWhileAThreadOfAGivenUpProgramWorks_endsWithoutDestroyingWhatItUses)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Watchdog watchdog("a process that ends while its thread works");
    EXPECT_EXIT(
        {
            static std::atomic<bool> working = false;
            std::thread([backend = new RecordingBackend] {
                rt::RunProcess(*backend, [] {
                    rt::StartThread([] {
                        testing_support::useStatic();
                        working = true;
                        testing_support::keepUsingStatic();
                    });
                });
            }).detach();
            while (!working) {
                std::this_thread::sleep_for(1ms);
            }
            rt::KeepStaticsForRunningThreadsAtExit();
            std::exit(0);
        },
        testing::ExitedWithCode(1),
        AllOf(HasSubstr("still run"), Not(HasSubstr("after its end")), Not(HasSubstr("Sanitizer"))));
}

TEST_F(ProcessTest, startedThreadBeginsWhenItsStarterWaits)
{
    Watchdog watchdog("thread start");
    std::atomic<bool> began = false;
    bool beganBeforeWaiting = true;
    int startedNumber = 0;
    std::vector<int> events;

    rt::RunProcess(backend, [&] {
        auto window = rt::NewWindow("test$process", "WINDOW");
        rt::OpenWindowObject(*window);
        const int mainThread = window->thread();
        startedNumber = rt::StartThread(
            [&began, mainThread] {
                began = true;
                rt::PostEvent(1600, 0, mainThread);
            },
            20000);
        std::this_thread::sleep_for(100ms);
        beganBeforeWaiting = began;
        while (window->nextEvent()) {
            events.push_back(rt::CurrentEvent());
            if (rt::CurrentEvent() == 1600) {
                rt::PostEvent(EVENT::CloseWindow);
            }
        }
        rt::CloseWindowObject(window);
    });

    EXPECT_FALSE(beganBeforeWaiting);
    EXPECT_TRUE(began);
    EXPECT_GT(startedNumber, 0);
    EXPECT_THAT(events, ElementsAre(EVENT::OpenWindow, 1600, EVENT::CloseWindow));
}

TEST_F(ProcessTest, eventsPostedBetweenTwoThreadsReachTheirWindows)
{
    Watchdog watchdog("posting between threads");
    std::vector<std::pair<int, int>> mainEvents;
    std::vector<std::pair<int, int>> otherEvents;

    rt::RunProcess(backend, [&] {
        auto window = rt::NewWindow("test$process", "WINDOW");
        rt::OpenWindowObject(*window);
        const int mainThread = window->thread();
        std::atomic<int> otherThread = 0;
        rt::StartThread([&] {
            auto other = rt::NewWindow("test$process", "WINDOW");
            rt::OpenWindowObject(*other);
            otherThread = other->thread();
            rt::PostEvent(EVENT::DeferredResize, 7, mainThread);
            while (other->nextEvent()) {
                otherEvents.emplace_back(rt::CurrentEvent(), rt::EventControl());
                if (rt::CurrentEvent() == 1600) {
                    rt::PostEvent(EVENT::CloseWindow);
                }
            }
            rt::CloseWindowObject(other);
        });
        while (window->nextEvent()) {
            if (rt::CurrentEvent() == EVENT::LoseFocus) {
                continue; // the other thread's window took the focus when it opened
            }
            mainEvents.emplace_back(rt::CurrentEvent(), rt::EventControl());
            if (rt::CurrentEvent() == EVENT::DeferredResize) {
                EXPECT_TRUE(rt::PostEvent(1600, 3, otherThread));
                rt::PostEvent(EVENT::CloseWindow);
            }
        }
        rt::CloseWindowObject(window);
    });

    EXPECT_THAT(mainEvents, ElementsAre(std::pair(EVENT::OpenWindow, 0), std::pair(EVENT::DeferredResize, 7),
                                        std::pair(EVENT::CloseWindow, 0)));
    EXPECT_THAT(otherEvents,
                ElementsAre(std::pair(EVENT::OpenWindow, 0), std::pair(1600, 3), std::pair(EVENT::CloseWindow, 0)));
}

TEST_F(ProcessTest, windowLosingTheFocusToAnotherThreadsWindowIsTold)
{
    Watchdog watchdog("losing the focus");
    std::vector<int> firstEvents;
    rt::RunProcess(backend, [&] {
        auto first = rt::NewWindow("test$process", "WINDOW");
        rt::OpenWindowObject(*first);
        rt::ActivateWindow(first->id());
        const int firstThread = first->thread();
        rt::StartThread([&, firstThread] {
            auto second = rt::NewWindow("test$process", "WINDOW");
            rt::OpenWindowObject(*second);
            rt::SendInput(second->id(), rt::FocusInput{0});
            // Queued behind the focus input, so it arrives once the focus has moved.
            rt::PostToThread(second->thread(), rt::PostedEvent{1600, 0, 0});
            while (second->nextEvent()) {
                if (rt::CurrentEvent() == 1600) {
                    rt::PostEvent(EVENT::CloseWindow);
                }
            }
            rt::CloseWindowObject(second);
            rt::PostEvent(EVENT::CloseWindow, 0, firstThread);
        });
        while (first->nextEvent()) {
            firstEvents.push_back(rt::CurrentEvent());
        }
        rt::CloseWindowObject(first);
    });
    EXPECT_THAT(firstEvents, ElementsAre(EVENT::OpenWindow, EVENT::LoseFocus, EVENT::CloseWindow));
}

TEST_F(ProcessTest, postingToAThreadThatDoesNotRunFails)
{
    Watchdog watchdog("posting to nothing");
    bool posted = true;
    rt::RunProcess(backend, [&] { posted = rt::PostEvent(1600, 0, 999999); });
    EXPECT_FALSE(posted);
}

TEST_F(ProcessTest, perThreadVariablesHaveOneCopyPerThread)
{
    Watchdog watchdog("per-thread variables");
    static rt::PerThread<int> counter;
    int mainValue = 0;
    int otherValue = 0;
    rt::RunProcess(backend, [&] {
        counter.ThreadInstance() = 5;
        rt::StartThread([&] {
            otherValue = counter.ThreadInstance();
            counter.ThreadInstance() = 9;
        });
        // The started thread runs once this one waits; the process end waits for it.
        mainValue = counter.ThreadInstance();
    });
    EXPECT_EQ(mainValue, 5);
    EXPECT_EQ(otherValue, 0);
}

TEST_F(ProcessTest, helpFileIsTakenOverByStartedThreads)
{
    Watchdog watchdog("help file");
    std::string seen;
    rt::RunProcess(backend, [&] {
        rt::RuntimeThread::current()->setHelpFile("varida.hlp");
        rt::StartThread([&] { seen = rt::RuntimeThread::current()->helpFile(); });
    });
    EXPECT_EQ(seen, "varida.hlp");
}

} // namespace
