// Sizes and positions of the screens are designed in twips; on the screen a pixel is 15
// twips, rounded to the nearest pixel.
#pragma once

namespace screens {

constexpr int kTwipsPerPixel = 15;

constexpr int px(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

}  // namespace screens
