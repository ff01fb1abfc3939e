// The open-file dialog of a procedure: a title, filters, and the chosen file's full path.
#pragma once

#include "platform/runtime/Backend.h"

#include <string>
#include <string_view>
#include <vector>

namespace cl {

class FileChooser {
public:
    // Dialog flags; the display backend always shows an explorer-style dialog with long names.
    static constexpr int Explorer = 0x10;

    virtual ~FileChooser() = default;

    // Forgets earlier filters and takes the title "Select A File".
    void Setup();
    // `pattern` is "*.*" or several patterns joined by ";".
    void AddFilter(std::string_view description, std::string_view pattern);
    // The chosen file's full path, or an empty text when the user cancelled. With `keepDirectory` the
    // working directory is the same afterwards as before, whatever the dialog did.
    std::string Choose(bool keepDirectory);

    std::string WINDOWTITLE;
    int FLAGS = 0;
    std::string STARTFOLDER; // empty: the dialog's own choice

private:
    std::vector<rt::FileFilter> m_filters;
};

} // namespace cl
