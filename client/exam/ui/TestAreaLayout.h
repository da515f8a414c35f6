#pragma once

#include "ui/Twips.h"

// Where the test window's controls sit, in twips. The window is maximised;
// these places are on its stage, which is centred in it.
namespace testAreaLayout {

inline constexpr int stageWidth = 14565;
inline constexpr int stageHeight = 10365;

// Below the background's title band (56 pixels, 840 twips), not over the title.
inline constexpr twips::Place Loading{"Loading", 1200, 900, 1440, 855};
inline constexpr twips::Place sub_title{"sub_title", 4680, 2640, 6375, 495};
inline constexpr twips::Place Image2{"Image2", 2040, 2730, 300, 300};
inline constexpr twips::Place ClockLbl{"ClockLbl", 2400, 2760, 1500, 285};
inline constexpr twips::Place Label1{"Label1", 11280, 2760, 2535, 285};
inline constexpr twips::Place show_q_num{"show_q_num", 8040, 120, 1500, 285};
inline constexpr twips::Place Label4{"Label4", 9840, 1560, 3975, 285};
inline constexpr twips::Place Text2{"Text2", 240, -1000, 1200, 285};

// The normal question: `test_area` inside `ScrollingForm1`.
inline constexpr twips::Place ScrollingForm1{"ScrollingForm1", 1560, 3240, 12255, 5895};
inline constexpr twips::Place test_area{"test_area", 0, 0, 11895, 7000};

// A passage set: `Batch_Area` holds the set's caption, a divider and the
// question column; `StoryBoard` in front of it holds the passage column.
inline constexpr twips::Place Batch_Area{"Batch_Area", 1470, 3240, 12380, 5910};
inline constexpr twips::Place Label2{"Label2", 90, 60, 6255, 285};
inline constexpr twips::Place Line1{"Line1", 6420, 360, 15, 5490};
inline constexpr twips::Place ScrollingForm3{"ScrollingForm3", 6540, 360, 5760, 5490};
inline constexpr twips::Place Picture2{"Picture2", 0, 0, 5415, 7000};
inline constexpr twips::Place StoryBoard{"StoryBoard", 1560, 3600, 6255, 5295};
inline constexpr twips::Place Picture3{"Picture3", 0, 0, 5415, 5295};
inline constexpr twips::Place VScroll1{"VScroll1", 5955, 0, 300, 5295};

// The essay frame `AWA` (exam/ui/EssayFrame) sits at 1560, 3240 like the
// question frame.

// The buttons along the bottom, with the names of their pictures.
struct ButtonPlace {
    twips::Place place;
    const char *pictures;
    const char *caption;
};
inline constexpr ButtonPlace VelImgBoutton1{{"VelImgBoutton1", 1680, 9195, 945, 615}, "quit_test", "Quit Test"};
inline constexpr ButtonPlace VelImgBoutton3{{"VelImgBoutton3", 2640, 9195, 945, 615}, "quit_section", "Quit Section"};
inline constexpr ButtonPlace ShowTimeBtn{{"ShowTimeBtn", 3840, 9195, 945, 615}, "show_time", "Show Time"};
inline constexpr ButtonPlace HideTimeBtn{{"HideTimeBtn", 3840, 9195, 945, 615}, "hide_time", "hide Time"};
inline constexpr twips::Place show_time_disabled{"show_time_disabled", 3840, 9195, 945, 615};
inline constexpr ButtonPlace CmdExp{{"CmdExp", 9240, 9195, 1170, 615}, "explanation", "Explanation"};
inline constexpr ButtonPlace CmdHelp{{"CmdHelp", 10440, 9195, 945, 615}, "help", "Help"};
inline constexpr ButtonPlace CMD_Back{{"CMD_Back", 11400, 9195, 945, 615}, "back", "Back"};
inline constexpr ButtonPlace CmdNext{{"CmdNext", 12480, 9195, 945, 615}, "next", "Next"};

} // namespace testAreaLayout
