// The item browse's resizer: the list and the sheet stretch with the window, the buttons and the search
// group keep their distance from its right and bottom sides, and the designed size is kept in the program's
// settings file under "BrowseVarida".
#pragma once

#include "window_resize/Tolvane.h"

namespace app {

class BrowseResizer : public resize::Tolvane {
public:
    void Construct();

    void Destroy() override;
    void SetStrategies() override;
    void ApplyLayout() override;
    void SaveOriginalPositions() override;
    void Resize() override;
    void GetSetting(std::string_view section, std::string_view entry, std::int32_t& value) override;
    void PutSetting(std::string_view section, std::string_view entry, std::string_view value) override;
};

} // namespace app
