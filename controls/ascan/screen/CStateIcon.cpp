/*
 * Draws two 32 × 32 pictures once, when the icon is constructed: a large snowflake, and a small
 * snowflake beside an echo peak with a red tip, both in a three-colour palette. SetState stores
 * the number, copies the matching picture into `picture_` (or fills it black for any other number)
 * and then emits Repaint. If a canvas fails to be created, that canvas is left undrawn.
 */
#include "controls/ascan/screen/CStateIcon.h"

namespace controls::ascan {

namespace {

constexpr int kBlack = 0;
constexpr int kGreen = 1;
constexpr int kRed = 2;

const Palette& IconPalette() {
    static const Palette palette = [] {
        Palette p{};
        p[kGreen] = RgbEntry(0, 255, 0);
        p[kRed] = RgbEntry(255, 0, 0);
        return p;
    }();
    return palette;
}

// Six arms with a pair of twigs on each, around (cx, cy).
void DrawSnowflake(CDibCanvas& c, int cx, int cy, int arm) {
    // Six direction steps spaced around a hexagon. Each is scaled by `arm` with integer division;
    // for example, arm 13 and step (1, 2) from (15, 15) reach (21, 28).
    static constexpr int kDirs[6][2] = {{2, 0}, {1, 2}, {-1, 2}, {-2, 0}, {-1, -2}, {1, -2}};
    for (const auto& d : kDirs) {
        const int ex = cx + d[0] * arm / 2, ey = cy + d[1] * arm / 2;
        c.DrawLine(cx, cy, ex, ey, kGreen);
        const int mx = cx + d[0] * arm / 3, my = cy + d[1] * arm / 3;
        // (d0 − d1, d1 + d0) and (d0 + d1, d1 − d0) turn the arm direction 45° each way, which
        // gives the two twigs at one third of the arm.
        c.DrawLine(mx, my, mx + (d[0] - d[1]) * arm / 8, my + (d[1] + d[0]) * arm / 8, kGreen);
        c.DrawLine(mx, my, mx + (d[0] + d[1]) * arm / 8, my + (d[1] - d[0]) * arm / 8, kGreen);
    }
}

}  // namespace

CStateIcon::CStateIcon() {
    const Palette& palette = IconPalette();
    if (frozenIcon_.Create(kSize, kSize, &palette)) DrawSnowflake(frozenIcon_, 15, 15, 13);
    if (peakIcon_.Create(kSize, kSize, &palette)) {
        DrawSnowflake(peakIcon_, 9, 9, 8);
        // An echo: base line, a peak rising to a red tip.
        peakIcon_.DrawLine(14, 29, 19, 29, kGreen);
        peakIcon_.DrawLine(19, 29, 23, 8, kGreen);
        peakIcon_.DrawLine(23, 8, 27, 29, kGreen);
        peakIcon_.DrawLine(27, 29, 31, 29, kGreen);
        peakIcon_.FillRect({22, 5, 25, 8}, kRed);
    }
    // Painting here makes the blank state black from the start. Paint does not emit, so nothing is
    // signalled during construction.
    if (picture_.Create(kSize, kSize, &palette)) Paint();
}

void CStateIcon::SetState(std::int32_t state) {
    state_ = state;
    Paint();
    // Emits only after painting, so listeners read the new picture.
    Repaint.Emit();
}

void CStateIcon::Paint() {
    // Any state other than frozen or peak hold, kBlank included, clears the picture to black.
    if (state_ == kFrozen)
        frozenIcon_.CopyTo(picture_, 0, 0, 0, 0, kSize, kSize);
    else if (state_ == kPeakHold)
        peakIcon_.CopyTo(picture_, 0, 0, 0, 0, kSize, kSize);
    else
        picture_.FillRect({0, 0, kSize, kSize}, kBlack);
}

}  // namespace controls::ascan
