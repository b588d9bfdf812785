#pragma once

// Level 10 ("Bent Cross": three quarters of a ring) built and won through the toolbar by
// script, seconds 1 to 10: the supply merged with a flipped supply (a plus), bent whole by
// a curve into the result (0, 475). Five buildings, the level's par; won by second 12.5, when
// the last letter arrives; the banner's next control is up by second 14, at rest by 15. Every
// point lies inside the level's resting view at 1080 x 1920 (map x -150 ... 200, y -50
// ... 660), clear of the controls.

namespace glyph::test {

inline constexpr const char* kWinLevelTen = "1 drag tool:0 map:-100,0 0.5\n"
                                            "2 drag tool:0 map:100,0 0.5\n"
                                            "3 drag tool:2 map:150,150 0.5\n"
                                            "4 drag tool:1 map:0,300 0.5\n"
                                            "4.6 tap name:BtnShow2Round\n"
                                            "5 drag tool:4 map:0,100 0.5\n"
                                            "6 drag map:-100,0 map:-50,100 0.5\n"
                                            "7 drag map:100,0 map:150,150 0.5\n"
                                            "8 drag map:150,150 map:25,100 0.5\n"
                                            "9 drag map:0,100 map:0,300 0.5\n"
                                            "10 drag map:0,300 map:0,475 0.5\n";

} // namespace glyph::test
