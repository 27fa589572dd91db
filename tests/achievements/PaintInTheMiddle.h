#pragma once
#include "tests/e2e/KeptPicture.h"

#include <string>

// The share of a kept picture's middle third that shows the car's red paint (red at least three
// times its green and its blue); -1 when the picture cannot be read.
inline double PaintInTheMiddle(const std::string& picture)
{
    const KeptPicture::Pixels read = KeptPicture::Read(picture);
    if (read.rgb.empty())
        return -1.0;
    const int paint = KeptPicture::Count(picture,
                                         [](int x, int, int width, int, const unsigned char* p) {
                                             return x >= width / 3 && x < 2 * width / 3 && p[0] >= 8 &&
                                                    p[0] >= 3 * p[1] && p[0] >= 3 * p[2];
                                         });
    return static_cast<double>(paint) / (read.width * read.height);
}
