// The rich-text editor object of a form: ties the form's tool controls to its rich-text box, keeps them in
// step with the selection and carries out a tool when the user uses it. The backend does the editing.
#pragma once

#include "RichTextDialogs.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace rt {
class Window;
struct RichSelection;
} // namespace rt

namespace cl {

// The tools a form can bind with RtfMapToolControl. Tools 1 to 8 (file name, line and column, changed
// flag, new, open, save, print) belong to an editor of files; this editor edits a form's memo and has none.
namespace RtfTool {
inline constexpr int ButtonFind = 9;
inline constexpr int ButtonFindAndReplace = 10;
inline constexpr int ButtonCut = 11;
inline constexpr int ButtonCopy = 12;
inline constexpr int ButtonPaste = 13;
inline constexpr int ButtonUndo = 14;
inline constexpr int ButtonRedo = 15;
inline constexpr int ButtonTabs = 16;
inline constexpr int ButtonPara = 17;
inline constexpr int Alignment = 18; // the option group of the alignment radios
inline constexpr int AlignmentJust = 19;
inline constexpr int Bullets = 20;
inline constexpr int BulletStyle = 21;
inline constexpr int FontName = 22;
inline constexpr int FontSize = 23;
inline constexpr int FontScript = 24;
inline constexpr int Bold = 25;
inline constexpr int Italic = 26;
inline constexpr int Underline = 27;
inline constexpr int FontColor = 28;
inline constexpr int FontBkColor = 29;
} // namespace RtfTool

class RtfControl {
public:
    // Starts editing the window's rich-text box `textControl`: fills the font-name and character-set lists,
    // gives the colour lists their icons and shows the tools for the selection.
    void Init(rt::Window& window, int textControl);
    // Takes the window's current event before the form does. Answers Handler::Consumed for a tool's event.
    int TakeEvent();
    // Ends the editing; harmless when Init never ran.
    void Kill();

    // The control that carries each tool (RtfTool numbers); 0 when the form has none.
    void MapTool(int tool, int control);
    int ToolControl(int tool) const;

private:
    int toolOf(int control) const;
    void perform(int tool, int control);
    void showSelection(const rt::RichSelection& selection);
    void fillLists();
    void fillFontNames();
    void searchForSelection();
    bool findNext(const FindOptions& options);
    void find();
    void findAndReplace();

    rt::Window* m_window = nullptr;
    int m_text = 0;
    std::array<int, RtfTool::FontBkColor + 1> m_tools{};
    FindOptions m_find;
    std::string m_replacement;
    std::vector<std::string> m_families;    // the desktop's, as the font-name list first showed them
    std::vector<std::string> m_storedNames; // names bodies use that the desktop lacks, shown as they are kept
};

std::unique_ptr<RtfControl> RtfControlConstruct();
void RtfControlDestruct(std::unique_ptr<RtfControl>& editor);
void RtfMapToolControl(RtfControl& editor, int tool, int control);

} // namespace cl
