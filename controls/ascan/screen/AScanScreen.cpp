/*
 * Creates the control's four indexed canvases, keeps their palettes in step with the colour
 * scheme, and turns each shot into a fresh picture. Create must succeed first: it sizes the
 * canvases, sets the two marker colours and the trace clips, then applies the scheme.
 * ApplyColorScheme paints the large trace canvas and copies its scheme entries to the other three.
 * DrawAScan starts from the background that BuildBackground last built for the layout and stores
 * the picture that Picture hands out.
 */
#include "controls/ascan/screen/AScanScreen.h"

#include <array>

#include "controls/ascan/screen/FFTDrawing.h"

namespace controls::ascan {

bool AScanScreen::Create() {
    const Palette& palette = InitialPalette();
    // Each layout's background and trace canvas get the same size. The first failure returns
    // false, and the steps after it do not run.
    if (!largeBackground_.Create(400, 210, &palette) || !smallBackground_.Create(200, 160, &palette) ||
        !smallTrace_.Create(200, 160, &palette) || !largeTrace_.Create(400, 210, &palette))
        return false;
    for (CDibCanvas* c : std::array{&largeBackground_, &smallBackground_, &smallTrace_, &largeTrace_}) {
        c->SetPaletteEntry(ink::kMarkDisc, platform::gfx::RgbEntry(255, 0, 0));
        c->SetPaletteEntry(ink::kMarkGlyph, platform::gfx::RgbEntry(255, 255, 0));
    }
    // The bottom 10 rows of each trace canvas lie outside its clip: 160 − 150 on the small one,
    // 210 − 200 on the large one.
    smallTrace_.SetClipRect(0, 0, 200, 150);
    largeTrace_.SetClipRect(0, 0, 400, 200);
    ApplyColorScheme();
    return true;
}

bool AScanScreen::SetColorScheme(std::int16_t scheme) {
    // Out of range or unchanged: the stored scheme and the palettes stay as they are.
    if (scheme < 0 || scheme >= kColorSchemeCount || scheme == scheme_) return false;
    scheme_ = scheme;
    ApplyColorScheme();
    return true;
}

void AScanScreen::ApplyColorScheme() {
    const SchemeColors& c = Colors();
    largeTrace_.SetPaletteEntry(ink::kBackground, c.background);
    largeTrace_.SetPaletteEntry(ink::kTrace, c.trace);
    largeTrace_.SetPaletteEntry(ink::kGateA, c.trace);
    largeTrace_.SetPaletteEntry(ink::kGateB, c.accent);
    largeTrace_.SetPaletteEntry(ink::kDraggedGate, c.dragged);
    largeTrace_.SetPaletteEntry(ink::kUpper, c.accent);
    largeTrace_.SetPaletteEntry(ink::kLower, c.text);
    // Entries 0 to ink::kLower are copied from the large trace canvas, so it must be painted above
    // before this loop runs.
    for (CDibCanvas* other : std::array{&largeBackground_, &smallBackground_, &smallTrace_})
        for (int i = 0; i <= ink::kLower; ++i) other->SetPaletteEntry(i, largeTrace_.PaletteAt(i));
}

void AScanScreen::BuildBackground(const BackgroundState& state, ScreenLayout layout) {
    if (layout == ScreenLayout::Small)
        BuildSmallBackground(smallBackground_, state);
    else
        BuildLargeBackground(largeBackground_, state);
    // The overlay runs after the build, so it draws on top of the freshly built background of that
    // layout.
    if (overlay_) overlay_(layout == ScreenLayout::Small ? smallBackground_ : largeBackground_, layout);
}

void AScanScreen::SetLineClip(platform::gfx::LineClip rule) {
    for (CDibCanvas* canvas : std::array{&largeBackground_, &smallBackground_, &smallTrace_, &largeTrace_})
        canvas->SetLineClip(rule);
}

void AScanScreen::SetExtraPaletteEntry(int index, PaletteEntry entry) {
    for (CDibCanvas* canvas : std::array{&largeBackground_, &smallBackground_, &smallTrace_, &largeTrace_})
        canvas->SetPaletteEntry(index, entry);
}

// The background is copied once, straight into the new picture's own pixels, which the
// layout's canvas draws into and then hands on: the picture never changes after that.
void AScanScreen::DrawAScan(const TraceView& trace, const MarkerSlots& markers, ScreenLayout layout) {
    CDibCanvas& canvas = Drawing(layout);
    const auto background = Background(layout).Bits();
    auto picture = std::make_shared<FramePicture>();
    IndexedImage& image = picture->image;
    // The picture's buffer starts as a copy of the background. Swapping it in makes the canvas
    // draw onto that copy while its own pixels are held aside.
    image.bits.assign(background.begin(), background.end());
    // When the swap fails, nothing is drawn and the layout keeps its previous picture.
    if (!canvas.SwapBits(image.bits)) return;
    if (layout == ScreenLayout::Small)
        DrawSmallTrace(canvas, trace);
    else
        DrawLargeTrace(canvas, trace, markers, spectrum_ ? &spectrum_ : nullptr);
    (void)canvas.SwapBits(image.bits);
    // The second swap has handed the drawn pixels back to image.bits and restored the canvas's own
    // buffer.
    const int w = canvas.Width(), h = canvas.Height();
    image.width = w;
    image.height = h;
    image.stride = canvas.Stride();
    image.palette = canvas.Colours();
    // The placement maps the whole canvas, unscaled, onto the window's origin.
    picture->placement = *canvas.PlanDraw(0, 0, w, h, 0, 0, w, h);
    // Index 0 is large and 1 is small, matching Picture. Replacing the pointer leaves an earlier
    // picture intact for anyone still holding it.
    pictures_[layout == ScreenLayout::Small ? 1 : 0] = std::move(picture);
}

}  // namespace controls::ascan
