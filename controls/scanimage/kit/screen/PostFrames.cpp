/*
 * Draws the post-processing controls' frames, scales and side labels onto a canvas. The map and
 * TOFD full-picture axes share one frame and one tick-position rule, FullPicTickX, and place
 * numbered ticks along the bottom until a number would run into the end label. The side labels
 * show lengths, or times when the data is not linearized. TofdPositionScale redraws only its own
 * strip, using the same tick values as the live view.
 */
#include "controls/scanimage/kit/screen/PostFrames.h"

#include <string>

#include "controls/scanimage/kit/engine/LiveView.h"
#include "controls/scanimage/kit/screen/ScaleDrawing.h"
#include "platform/base/Rounding.h"

namespace controls::scanimage {

namespace {

using D = ScaleDrawing;
using platform::gfx::Canvas;

std::string LeftText(double value, bool linearized, bool inches) {
    // Linearized data is labelled as a length, otherwise as a time.
    return linearized ? D::Length(value, inches) : D::Time(value);
}

void FullPicFrame(Canvas& c, std::int32_t n) {
    c.Fill(kWhite);
    D::Frame(c, {24, 14, n + 26, 416}, kBlue, kWhite);
}

}  // namespace

void PostFrames::MapFrame(Canvas& c, bool loaded, bool inches, double regionWidth) {
    c.Fill(kWhite);
    D::Frame(c, {14, 20, 416, 422}, kBlue, kWhite);
    if (!loaded) return;
    // Labels are drawn only once data is loaded; the frame is drawn either way.
    D::TextUpFrom(c, 1, 421, inches ? "0 in" : "0 mm", kBlack);
    D::TextUpEndingAt(c, 1, 20, D::Length(regionWidth, inches), kBlack);
}

void PostFrames::TofdPositionScale(Canvas& c, double viewStartUnits, std::int32_t tickStep, std::int32_t viewLength) {
    // Clears the scale strip first, so old ticks vanish when the view moves.
    c.FillBox(0, 422, c.Width() - 1, 454, kWhite);
    if (viewLength <= 0) return;
    for (std::int32_t b : TickValues(viewStartUnits, tickStep, viewLength)) {
        // Example: start 37.5, view length 100 and tick 40 give x = 15 + round(0.025 × 399) = 25.
        const int x = 15 + platform::RoundHalfAway((b - viewStartUnits) / viewLength * 399);
        D::Tick(c, x, 422, 1, 4, kBlue);
        D::TextCentred(c, x, 427, D::Whole(b), kBlue);
    }
}

void PostFrames::TofdLeftLabels(Canvas& c, const LeftLabels& l, bool inches) {
    c.FillBox(0, 20, 13, 421, kWhite);
    D::TextUpFrom(c, 1, 421, LeftText(l.bottom, l.linearized, inches), kBlack);
    D::TextUpEndingAt(c, 1, 20, LeftText(l.top, l.linearized, inches), kBlack);
}

int PostFrames::FullPicTickX(const FullPicScale& s, std::int32_t v) {
    if (s.length <= 0) return 25;
    // v = length gives columns − 1 + 25, the same x as the end tick drawn at columns + 24.
    return platform::RoundHalfAway(static_cast<double>(v) / s.length * (s.columns - 1)) + 25;
}

void PostFrames::MapFullPicAxes(Canvas& c, const FullPicScale& s, double regionWidth) {
    FullPicFrame(c, s.columns);
    const int cxL = D::TextWidth(D::Whole(s.length));
    // Ticks stop where their number would run into the end label.
    std::int32_t v = 0;
    int x = 25;
    // A tick stops once its number's right half comes within 3 pixels of the end label's left
    // edge; a zero or negative tick step draws no ticks.
    while (s.tickStep > 0 && x + D::TextWidth(D::Whole(v)) / 2 < s.columns - cxL / 2 + 21) {
        D::Tick(c, x, 416, 1, 3, kBlue);
        D::TextCentred(c, x, 419, D::Whole(v), kBlue);
        v += s.tickStep;
        x = FullPicTickX(s, v);
    }
    D::Tick(c, s.columns + 24, 416, 1, 3, kBlue);
    D::Text(c, s.columns - cxL / 2 + 24, 419, D::Whole(s.length) + (s.inches ? " in" : " mm"), kBlue);
    D::TextUpFrom(c, 12, 415, s.inches ? "0 in" : "0 mm", kBlue);
    D::TextUpEndingAt(c, 12, 14, D::Length(regionWidth, s.inches), kBlue);
}

void PostFrames::TofdFullPicAxes(Canvas& c, const FullPicScale& s, const LeftLabels& l) {
    FullPicFrame(c, s.columns);
    const int xE = s.columns + 24 - D::TextWidth(D::Whole(s.length)) / 2;
    for (std::int32_t v = 0; s.tickStep > 0; v += s.tickStep) {
        const int x = FullPicTickX(s, v);
        // Same stop rule as the map axes, written against the end label's left edge xE.
        if (x + D::TextWidth(D::Whole(v)) / 2 >= xE - 3) break;
        D::Tick(c, x, 416, 1, 3, kBlue);
        D::TextCentred(c, x, 419, D::Whole(v), kBlue);
    }
    D::Tick(c, s.columns + 24, 416, 1, 3, kBlue);
    D::Text(c, xE, 419, D::Whole(s.length) + (s.inches ? " in" : " mm"), kBlue);
    D::TextUpFrom(c, 12, 415, LeftText(l.bottom, l.linearized, s.inches), kBlue);
    D::TextUpEndingAt(c, 12, 14, LeftText(l.top, l.linearized, s.inches), kBlue);
}

}  // namespace controls::scanimage
