#include "RichTextDialogs.h"

#include "platform/runtime/Backend.h"
#include "platform/runtime/Events.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/Messages.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Window.h"
#include "platform/runtime/WindowDefinition.h"
#include "platform/runtime/WindowFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <span>

namespace cl {

namespace {

constexpr std::string_view ResourceKey = "richtext$dialogs";
constexpr double TwipsPerCentimetre = 1440.0 / 2.54;
constexpr int MaxTwips = 28346; // 50 cm: wider than any page

rt::ControlDefinition item(int number, rt::ControlType type, std::string text, rt::Rect at)
{
    rt::ControlDefinition control;
    control.number = number;
    control.type = type;
    control.text = std::move(text);
    control.at = at;
    control.bindsVariable = type == rt::ControlType::ENTRY || type == rt::ControlType::CHECK;
    return control;
}

rt::ControlDefinition defaultButton(int number, std::string text, rt::Rect at)
{
    rt::ControlDefinition button = item(number, rt::ControlType::BUTTON, std::move(text), at);
    button.isDefault = true;
    return button;
}

rt::ControlDefinition labelled(std::string label, rt::ControlDefinition control)
{
    control.label = std::move(label);
    return control;
}

rt::WindowDefinition dialog(std::string name, std::string caption, rt::Rect at)
{
    rt::WindowDefinition window;
    window.resourceKey = std::string(ResourceKey);
    window.name = std::move(name);
    window.caption = std::move(caption);
    window.at = at;
    window.modal = true;
    window.centered = true;
    return window;
}

using rt::ControlType;

namespace FindControls {
enum { Text = 2, WholeWord = 3, MatchCase = 4, Backwards = 5, FindNext = 6, Cancel = 7 };
}
namespace ReplaceControls {
enum {
    Text = 2,
    Replacement = 4,
    WholeWord = 5,
    MatchCase = 6,
    FindNext = 7,
    Replace = 8,
    ReplaceAll = 9,
    Cancel = 10
};
}
namespace TabControls {
enum { Positions = 2, Ok = 4, Cancel = 5 };
}
namespace ParagraphControls {
enum { Left = 2, Right = 4, FirstLine = 6, Ok = 7, Cancel = 8 };
}

void addDefinitions()
{
    rt::WindowDefinition find = dialog("FINDWINDOW", "Find", {-1, -1, 250, 68});
    find.controls = {
        item(1, ControlType::PROMPT, "Fi&nd what:", {6, 9, 44, 10}),
        labelled("?FINDWHAT", item(FindControls::Text, ControlType::ENTRY, {}, {52, 7, 130, 12})),
        labelled("?WHOLEWORD",
                 item(FindControls::WholeWord, ControlType::CHECK, "Match &whole word only", {6, 28, 120, 10})),
        labelled("?MATCHCASE", item(FindControls::MatchCase, ControlType::CHECK, "Match &case", {6, 41, 120, 10})),
        labelled("?SEARCHUP", item(FindControls::Backwards, ControlType::CHECK, "Search &up", {6, 54, 120, 10})),
        labelled("?FINDNEXT", defaultButton(FindControls::FindNext, "&Find Next", {190, 6, 54, 14})),
        labelled("?CANCEL", item(FindControls::Cancel, ControlType::BUTTON, "Cancel", {190, 24, 54, 14})),
    };
    rt::AddWindowDefinition(std::move(find));

    rt::WindowDefinition replace = dialog("REPLACEWINDOW", "Replace", {-1, -1, 250, 82});
    replace.controls = {
        item(1, ControlType::PROMPT, "Fi&nd what:", {6, 9, 48, 10}),
        labelled("?FINDWHAT", item(ReplaceControls::Text, ControlType::ENTRY, {}, {56, 7, 126, 12})),
        item(3, ControlType::PROMPT, "Re&place with:", {6, 27, 48, 10}),
        labelled("?REPLACEWITH", item(ReplaceControls::Replacement, ControlType::ENTRY, {}, {56, 25, 126, 12})),
        labelled("?WHOLEWORD",
                 item(ReplaceControls::WholeWord, ControlType::CHECK, "Match &whole word only", {6, 46, 120, 10})),
        labelled("?MATCHCASE", item(ReplaceControls::MatchCase, ControlType::CHECK, "Match &case", {6, 59, 120, 10})),
        labelled("?FINDNEXT", defaultButton(ReplaceControls::FindNext, "&Find Next", {190, 6, 54, 14})),
        labelled("?REPLACE", item(ReplaceControls::Replace, ControlType::BUTTON, "&Replace", {190, 24, 54, 14})),
        labelled("?REPLACEALL",
                 item(ReplaceControls::ReplaceAll, ControlType::BUTTON, "Replace &All", {190, 42, 54, 14})),
        labelled("?CANCEL", item(ReplaceControls::Cancel, ControlType::BUTTON, "Cancel", {190, 60, 54, 14})),
    };
    rt::AddWindowDefinition(std::move(replace));

    rt::WindowDefinition tabs = dialog("TABSWINDOW", "Tab Stops", {-1, -1, 220, 62});
    tabs.controls = {
        item(1, ControlType::PROMPT, "&Tab stops (cm):", {6, 9, 60, 10}),
        labelled("?TABSTOPS", item(TabControls::Positions, ControlType::ENTRY, {}, {68, 7, 144, 12})),
        item(3, ControlType::STRING, "Separate the positions with blanks, such as 1.25 2.5 5.", {6, 25, 206, 10}),
        labelled("?OK", defaultButton(TabControls::Ok, "OK", {104, 42, 52, 14})),
        labelled("?CANCEL", item(TabControls::Cancel, ControlType::BUTTON, "Cancel", {160, 42, 52, 14})),
    };
    rt::AddWindowDefinition(std::move(tabs));

    rt::WindowDefinition paragraph = dialog("PARAGRAPHWINDOW", "Paragraph", {-1, -1, 180, 90});
    paragraph.controls = {
        item(1, ControlType::PROMPT, "&Left (cm):", {6, 9, 60, 10}),
        labelled("?LEFTINDENT", item(ParagraphControls::Left, ControlType::ENTRY, {}, {70, 7, 50, 12})),
        item(3, ControlType::PROMPT, "&Right (cm):", {6, 27, 60, 10}),
        labelled("?RIGHTINDENT", item(ParagraphControls::Right, ControlType::ENTRY, {}, {70, 25, 50, 12})),
        item(5, ControlType::PROMPT, "&First line (cm):", {6, 45, 60, 10}),
        labelled("?FIRSTLINEINDENT", item(ParagraphControls::FirstLine, ControlType::ENTRY, {}, {70, 43, 50, 12})),
        labelled("?OK", defaultButton(ParagraphControls::Ok, "OK", {64, 68, 52, 14})),
        labelled("?CANCEL", item(ParagraphControls::Cancel, ControlType::BUTTON, "Cancel", {122, 68, 52, 14})),
    };
    rt::AddWindowDefinition(std::move(paragraph));
}

template <std::size_t N> rt::FieldRef textField(rt::CString<N>& text)
{
    return {rt::FieldType::CString, std::as_writable_bytes(std::span(text.bytes))};
}

rt::FieldRef flagField(std::uint8_t& flag)
{
    return {rt::FieldType::Byte, std::as_writable_bytes(std::span(&flag, 1))};
}

// Opens a dialog, hands every event to `handle` until it answers true or the window closes, then closes it.
// Escape, wherever the focus is, reaches `handle` as a press of the dialog's `cancel` button.
void runDialog(std::string_view name, int cancel, std::vector<rt::Binding> bindings,
               const std::function<bool(rt::Window& window, int event, int control)>& handle)
{
    AddRichTextDialogDefinitions();
    std::unique_ptr<rt::Window> window = rt::NewWindow(ResourceKey, name, std::move(bindings));
    if (!window) {
        return;
    }
    rt::OpenWindowObject(*window);
    window->setAlert(255, KEY::Escape);
    while (window->nextEvent()) {
        const rt::EventRecord event = window->currentEvent();
        const bool escape = event.event == EVENT::AlertKey && event.keyCode == KEY::Escape;
        if (escape ? handle(*window, EVENT::Accepted, cancel) : handle(*window, event.event, event.control)) {
            break;
        }
    }
    rt::CloseWindowObject(window);
}

void cannotFind(std::string_view text, std::string_view caption)
{
    rt::ShowMessage("Cannot find \"" + std::string(text) + "\".", caption, rt::ICON::Information);
}

// A refused value: the user is told why and types again where the fault is.
void refuse(rt::Window& window, int control, const std::string& text, std::string_view caption)
{
    rt::ShowMessage(text, caption, rt::ICON::Exclamation);
    window.focusControl(control);
}

std::vector<std::string> words(std::string_view text)
{
    std::vector<std::string> found;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(" \t", pos)) != std::string_view::npos) {
        const std::size_t end = std::min(text.find_first_of(" \t", pos), text.size());
        found.emplace_back(text.substr(pos, end - pos));
        pos = end;
    }
    return found;
}

std::string notAPosition(std::string_view text)
{
    return "\"" + std::string(text) + "\" is not a position in centimetres. Write a number from 0 to 50, such as 1.5.";
}

} // namespace

void AddRichTextDialogDefinitions()
{
    static std::once_flag added;
    std::call_once(added, addDefinitions);
}

std::string CentimetresText(int twips)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", twips / TwipsPerCentimetre);
    std::string text = buffer;
    while (text.ends_with('0')) {
        text.pop_back();
    }
    if (text.ends_with('.')) {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::optional<int> TwipsFromCentimetres(std::string_view text)
{
    std::string number(rt::trimBlanks(text));
    for (char& c : number) {
        if (c == ',') {
            c = '.';
        }
    }
    if (number.empty() || number.find_first_not_of("-+.0123456789") != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double centimetres = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(centimetres)) {
        return std::nullopt;
    }
    const double twips = std::round(centimetres * TwipsPerCentimetre);
    if (std::abs(twips) > MaxTwips) {
        return std::nullopt;
    }
    return static_cast<int>(twips);
}

void RunFindDialog(FindOptions& options, const std::function<bool(const FindOptions&)>& findNext)
{
    rt::CString<256> text(options.text);
    std::uint8_t wholeWord = options.wholeWord ? 1 : 0;
    std::uint8_t matchCase = options.matchCase ? 1 : 0;
    std::uint8_t backwards = options.backwards ? 1 : 0;
    runDialog("FINDWINDOW", FindControls::Cancel,
              {textField(text), flagField(wholeWord), flagField(matchCase), flagField(backwards)},
              [&](rt::Window&, int event, int control) {
                  if (event != EVENT::Accepted) {
                      return false;
                  }
                  options = {text.str(), matchCase != 0, wholeWord != 0, backwards != 0};
                  if (control == FindControls::FindNext && !options.text.empty() && !findNext(options)) {
                      cannotFind(options.text, "Find");
                  }
                  return control == FindControls::Cancel;
              });
}

void RunReplaceDialog(FindOptions& options, std::string& replacement, const ReplaceActions& actions)
{
    rt::CString<256> text(options.text);
    rt::CString<256> with(replacement);
    std::uint8_t wholeWord = options.wholeWord ? 1 : 0;
    std::uint8_t matchCase = options.matchCase ? 1 : 0;
    runDialog("REPLACEWINDOW", ReplaceControls::Cancel,
              {textField(text), textField(with), flagField(wholeWord), flagField(matchCase)},
              [&](rt::Window&, int event, int control) {
                  if (event != EVENT::Accepted) {
                      return false;
                  }
                  options = {text.str(), matchCase != 0, wholeWord != 0, false};
                  replacement = with.str();
                  if (options.text.empty()) {
                      return control == ReplaceControls::Cancel;
                  }
                  switch (control) {
                  case ReplaceControls::FindNext:
                      if (!actions.findNext(options)) {
                          cannotFind(options.text, "Replace");
                      }
                      break;
                  case ReplaceControls::Replace:
                      if (!actions.replace(options, replacement)) {
                          cannotFind(options.text, "Replace");
                      }
                      break;
                  case ReplaceControls::ReplaceAll:
                      if (const int count = actions.replaceAll(options, replacement); count == 0) {
                          cannotFind(options.text, "Replace");
                      } else {
                          rt::ShowMessage("Replaced " + std::to_string(count) +
                                              (count == 1 ? " occurrence." : " occurrences."),
                                          "Replace", rt::ICON::Information);
                      }
                      break;
                  default:
                      break;
                  }
                  return control == ReplaceControls::Cancel;
              });
}

std::optional<std::vector<int>> RunTabStopsDialog(const std::vector<int>& tabStops)
{
    std::string shown;
    for (int stop : tabStops) {
        shown += (shown.empty() ? "" : " ") + CentimetresText(stop);
    }
    rt::CString<256> positions(shown);
    std::optional<std::vector<int>> chosen;
    runDialog("TABSWINDOW", TabControls::Cancel, {textField(positions)},
              [&](rt::Window& window, int event, int control) {
                  if (event != EVENT::Accepted || (control != TabControls::Ok && control != TabControls::Cancel)) {
                      return false;
                  }
                  if (control == TabControls::Cancel) {
                      return true;
                  }
                  std::vector<int> stops;
                  for (const std::string& word : words(positions.view())) {
                      const std::optional<int> twips = TwipsFromCentimetres(word);
                      if (!twips || *twips <= 0) {
                          refuse(window, TabControls::Positions, notAPosition(word), "Tab Stops");
                          return false;
                      }
                      stops.push_back(*twips);
                  }
                  std::sort(stops.begin(), stops.end());
                  stops.erase(std::unique(stops.begin(), stops.end()), stops.end());
                  chosen = std::move(stops);
                  return true;
              });
    return chosen;
}

std::optional<ParagraphIndents> RunParagraphDialog(const ParagraphIndents& indents)
{
    rt::CString<32> left(CentimetresText(indents.left));
    rt::CString<32> right(CentimetresText(indents.right));
    rt::CString<32> firstLine(CentimetresText(indents.firstLine));
    std::optional<ParagraphIndents> chosen;
    runDialog("PARAGRAPHWINDOW", ParagraphControls::Cancel, {textField(left), textField(right), textField(firstLine)},
              [&](rt::Window& window, int event, int control) {
                  if (event != EVENT::Accepted ||
                      (control != ParagraphControls::Ok && control != ParagraphControls::Cancel)) {
                      return false;
                  }
                  if (control == ParagraphControls::Cancel) {
                      return true;
                  }
                  ParagraphIndents typed;
                  const struct {
                      int control;
                      std::string_view text;
                      int* twips;
                      bool mayBeNegative;
                  } fields[] = {
                      {ParagraphControls::Left, left.view(), &typed.left, false},
                      {ParagraphControls::Right, right.view(), &typed.right, false},
                      {ParagraphControls::FirstLine, firstLine.view(), &typed.firstLine, true},
                  };
                  for (const auto& field : fields) {
                      const std::optional<int> twips = TwipsFromCentimetres(field.text);
                      if (!twips || (*twips < 0 && !field.mayBeNegative)) {
                          refuse(window, field.control, notAPosition(rt::CLIP(field.text)), "Paragraph");
                          return false;
                      }
                      *field.twips = *twips;
                  }
                  if (typed.left + typed.firstLine < 0) {
                      refuse(
                          window, ParagraphControls::FirstLine,
                          "The first line cannot start left of the margin: a negative first-line indent can be at most "
                          "as large as the left indent.",
                          "Paragraph");
                      return false;
                  }
                  chosen = typed;
                  return true;
              });
    return chosen;
}

} // namespace cl
