#pragma once

// Level 10 ("Two Curves": C and U) built and won through the toolbar by script, seconds 1
// to 10: C = curve(supply) into the left result (-50, 475); U = flip ccw(curve(supply))
// into the right one (50, 475). Five buildings, the level's par; won by second 12. The
// supplies stand clear of the controls above the toolbar at the first level's zoom.

namespace glyph::test {

inline constexpr const char* kWinLevelTen = "1 drag tool:0 map:-300,-150 0.5\n"
                                            "2 drag tool:1 map:-300,0 0.5\n"
                                            "3 drag tool:0 map:300,-150 0.5\n"
                                            "4 drag tool:1 map:300,0 0.5\n"
                                            "5 drag tool:2 map:300,250 0.5\n"
                                            "6 drag map:-300,-150 map:-300,0 0.5\n"
                                            "7 drag map:-300,0 map:-50,475 0.5\n"
                                            "8 drag map:300,-150 map:300,0 0.5\n"
                                            "9 drag map:300,0 map:300,250 0.5\n"
                                            "10 drag map:300,250 map:50,475 0.5\n";

} // namespace glyph::test
