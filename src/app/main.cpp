#include "Version.h"

#include <cstdio>

int main() {
    std::printf("%s %s\n", glyph::kAppName, glyph::kAppVersion);
    return 0;
}
