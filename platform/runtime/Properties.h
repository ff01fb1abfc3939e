// Property numbers of windows, controls and lists, read and written as text through GetProperty and
// SetProperty.
#pragma once

namespace PROP {
// Controls
inline constexpr int Type = 1;
inline constexpr int Text = 2;
inline constexpr int ScreenText = 3;
inline constexpr int Xpos = 4;
inline constexpr int Ypos = 5;
inline constexpr int Width = 6;
inline constexpr int Height = 7;
inline constexpr int Hide = 8;
inline constexpr int Visible = 9;
inline constexpr int Disable = 10;
inline constexpr int Drop = 11;
inline constexpr int Parent = 12;
inline constexpr int FontColor = 13;
inline constexpr int FontStyle = 14;
inline constexpr int Background = 15;
inline constexpr int Cursor = 16;
inline constexpr int Imm = 17;
inline constexpr int Handle = 18;
inline constexpr int BevelInner = 19;
inline constexpr int BevelOuter = 20;
inline constexpr int Flat = 21;
inline constexpr int Alrt = 22;
inline constexpr int Tip = 23;
inline constexpr int Msg = 24;
inline constexpr int FontName = 25;
inline constexpr int FontSize = 26;
inline constexpr int Use = 27; // the bound variable's value as text
inline constexpr int Checked = 28;
inline constexpr int RangeLow = 29;
inline constexpr int RangeHigh = 30;
inline constexpr int Progress = 31;
inline constexpr int Picture = 32;
inline constexpr int Icon = 33;
inline constexpr int ReadOnly = 34;
inline constexpr int Default = 35;
inline constexpr int Std = 36;       // standard action of a menu item or button
inline constexpr int ChoiceFeq = 37; // the chosen tab of a sheet
inline constexpr int From = 39;      // the fixed entries of a drop list, joined by "|"
inline constexpr int IconList = 40;  // indexed by icon number: the icon a list row with that number shows
inline constexpr int Touched = 41;   // read only: the user changed the text since it was last taken or shown

// Windows
inline constexpr int ClientHandle = 50;
inline constexpr int Thread = 51;
inline constexpr int Mdi = 52;
inline constexpr int Iconize = 53;
inline constexpr int Maximize = 54;
inline constexpr int Max = 55; // the window has a maximize button
inline constexpr int MinWidth = 56;
inline constexpr int MinHeight = 57;
inline constexpr int Pixels = 58;
inline constexpr int Timer = 59;
inline constexpr int AcceptAll = 60;
inline constexpr int Buffer = 61;
inline constexpr int Resize = 62; // the user may resize the window
inline constexpr int HelpId = 63;

// Lists
inline constexpr int Format = 100;
inline constexpr int HeaderHeight = 101;
inline constexpr int VScroll = 102;
inline constexpr int Selected = 103;
inline constexpr int Edit = 104; // indexed by column
inline constexpr int LineHeight = 105;
inline constexpr int PressRow = 110;
inline constexpr int PressColumn = 111;
inline constexpr int PressZone = 112;
inline constexpr int HoverRow = 113;
inline constexpr int HoverColumn = 114;
inline constexpr int HoverZone = 115;
inline constexpr int ReleaseRow = 116;
inline constexpr int ReleaseColumn = 117;
inline constexpr int ReleaseZone = 118;
inline constexpr int HoverText = 119; // read only: what the cell under the mouse shows; empty off the cells
// indexed by column
inline constexpr int ColumnExists = 120;
inline constexpr int ColumnWidth = 121;
inline constexpr int ColumnHeaderText = 122;
inline constexpr int ColumnFieldNumber = 123;
inline constexpr int ColumnHasIcon = 124;
inline constexpr int ColumnStyle = 125;
inline constexpr int HeaderJustifyLeft = 126;
inline constexpr int HeaderJustifyRight = 127;
inline constexpr int HeaderJustifyCenter = 128;
inline constexpr int HeaderJustifyDecimal = 129;
inline constexpr int HeaderLeftIndent = 130;
inline constexpr int HeaderRightIndent = 131;
inline constexpr int HeaderCenterIndent = 132;
inline constexpr int HeaderDecimalIndent = 133;
// indexed by style number
inline constexpr int StyleFont = 140;
inline constexpr int StyleFontSize = 141;
inline constexpr int StyleFontStyle = 142;
inline constexpr int StyleTextColor = 143;
inline constexpr int StyleBackColor = 144;
inline constexpr int StyleSelectedTextColor = 145;
inline constexpr int StyleSelectedBackColor = 146;
} // namespace PROP

// Font style: a weight plus flags.
namespace FONT {
inline constexpr int Regular = 400;
inline constexpr int Bold = 700;
inline constexpr int WeightMask = 0xFFF;
inline constexpr int Italic = 0x1000;
inline constexpr int Underline = 0x2000;
inline constexpr int Strikeout = 0x4000;
} // namespace FONT

// Colours are 24-bit numbers with blue in the high byte and red in the low byte.
namespace COLOR {
inline constexpr int None = -1;
inline constexpr int Black = 0x000000;
inline constexpr int White = 0xFFFFFF;
inline constexpr int Yellow = 0x00FFFF;
inline constexpr int Blue = 0xFF0000;
inline constexpr int Gray = 0x808080;
} // namespace COLOR
