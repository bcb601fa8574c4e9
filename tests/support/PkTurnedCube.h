// A unit cube as an OBJ model, turned 45 degrees about y and 35 about x, so
// that a preview seen along the view axis shows three faces, each lit in its
// own shade.
#pragma once

namespace pktest {

inline constexpr char kTurnedCubeObj[] =
    "v -0.707 -0.410 -0.287\nv 0 -0.004 -0.866\nv 0 0.815 -0.292\nv -0.707 0.410 0.287\n"
    "v 0 -0.815 0.292\nv 0.707 -0.410 -0.287\nv 0.707 0.410 0.287\nv 0 0.004 0.866\n"
    "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 4 7 3\nf 4 8 7\n"
    "f 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n";

}  // namespace pktest
