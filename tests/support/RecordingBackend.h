// A display backend for runtime tests: keeps the latest snapshot of each window and answers dialogs
// with a fixed button.
#pragma once

#include "platform/runtime/Backend.h"
#include "platform/runtime/Snapshot.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace testing_support {

class RecordingBackend : public rt::Backend {
public:
    void run() override
    {
        std::unique_lock lock(m_mutex);
        m_stopped.wait(lock, [this] { return m_quit; });
    }
    void quit() override
    {
        {
            std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_stopped.notify_all();
    }
    void show(std::shared_ptr<const rt::WindowSnapshot> snapshot) override
    {
        std::lock_guard lock(m_mutex);
        m_windows[snapshot->id] = std::move(snapshot);
    }
    void remove(rt::WindowId window) override
    {
        std::lock_guard lock(m_mutex);
        m_windows.erase(window);
    }
    int showMessage(const rt::MessageRequest& request) override
    {
        std::lock_guard lock(m_mutex);
        m_messages.push_back(request);
        return answer;
    }
    std::string chooseFile(const rt::FileRequest&) override { return {}; }
    bool printerSetup(rt::WindowId) override { return false; }
    void showHelp(const std::string&, const std::string&) override {}
    void editAction(rt::WindowId, int, int) override {}
    void setProgramIcon(const std::string& icon) override
    {
        std::lock_guard lock(m_mutex);
        m_icon = icon;
    }
    std::string programIcon()
    {
        std::lock_guard lock(m_mutex);
        return m_icon;
    }

    rt::RichResult richTextCommand(rt::WindowId, int control, const rt::RichCommand& command) override
    {
        std::lock_guard lock(m_mutex);
        m_richCommands.push_back({control, command});
        return richResult;
    }
    std::vector<std::string> fontFamilies() override { return fonts; }

    struct RichCall {
        int control;
        rt::RichCommand command;
    };
    std::vector<RichCall> takeRichCommands()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_richCommands, {});
    }

    // The windows shown now whose caption is `caption`.
    std::shared_ptr<const rt::WindowSnapshot> windowCaptioned(const std::string& caption)
    {
        std::lock_guard lock(m_mutex);
        for (const auto& [id, snapshot] : m_windows) {
            if (snapshot->caption == caption) {
                return snapshot;
            }
        }
        return nullptr;
    }

    std::shared_ptr<const rt::WindowSnapshot> window(rt::WindowId id)
    {
        std::lock_guard lock(m_mutex);
        auto found = m_windows.find(id);
        return found == m_windows.end() ? nullptr : found->second;
    }
    std::vector<rt::MessageRequest> messages()
    {
        std::lock_guard lock(m_mutex);
        return m_messages;
    }

    int answer = rt::BUTTON::Ok;
    rt::RichResult richResult;
    std::vector<std::string> fonts;

private:
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_quit = false;
    std::map<rt::WindowId, std::shared_ptr<const rt::WindowSnapshot>> m_windows;
    std::vector<rt::MessageRequest> m_messages;
    std::string m_icon;
    std::vector<RichCall> m_richCommands;
};

} // namespace testing_support
