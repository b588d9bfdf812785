#pragma once

// Level 10 ("Turn and Bend": a lower half circle with a reversed tilde wave) built and won
// through the toolbar by script, seconds 1 to 10: a supply merged with a curved supply,
// turned counter-clockwise by a flip as placed, then bent whole by a curve into the result
// (0, 475). Six buildings, the level's par; the first row's buildings come before the
// toggle that shows the merge. Won by second 12.5, when the last letter arrives; the
// banner's next control is up by second 14, at rest by 15. Every point lies inside the
// level's resting view at 1080 x 1920 (map x -150 ... 200, y -50 ... 660), clear of the
// controls.

namespace glyph::test {

inline constexpr int kLevelTenPar = 6;

inline constexpr const char* kWinLevelTen = "1 drag tool:0 map:-100,0 0.5\n"
                                            "1.8 drag tool:0 map:100,0 0.5\n"
                                            "2.6 drag tool:1 map:150,150 0.5\n"
                                            "3.4 drag tool:2 map:150,300 0.5\n"
                                            "4.2 drag tool:1 map:0,300 0.5\n"
                                            "4.8 tap name:BtnShow2Round\n"
                                            "5.2 drag tool:4 map:0,100 0.5\n"
                                            "6 drag map:-100,0 map:-50,100 0.5\n"
                                            "6.8 drag map:100,0 map:150,150 0.5\n"
                                            "7.6 drag map:150,150 map:25,100 0.5\n"
                                            "8.4 drag map:0,100 map:150,300 0.5\n"
                                            "9.2 drag map:150,300 map:0,300 0.5\n"
                                            "10 drag map:0,300 map:0,475 0.5\n";

} // namespace glyph::test
