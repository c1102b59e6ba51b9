// Finds the installed font for each face name the platform uses (through fontconfig)
// and turns text into what that font must draw: "Symbol" text goes through its table.
//   FontResolver& fonts = FontResolver::Instance();
//   painter.setFont(fonts.ToQFont(font));
//   painter.drawText(x, y + fonts.Ascent(font), fonts.DrawableText(font, "25 _W"));
#pragma once

#include <array>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include <QFont>
#include <QString>

#include "platform/gfx/FontDesc.h"

namespace platform::gfx {

// How the characters of a text become the characters drawn in a face.
enum class TextMapping {
    Plain,          // as given
    SymbolUnicode,  // Symbol codes become the Unicode (or private-use) characters the face holds
    SymbolCodes,    // the face has a symbol character map and takes the codes as they are
};

struct ResolvedFace {
    QString family;  // installed family as Qt names it, with the foundry where it matters
    TextMapping mapping = TextMapping::Plain;
};

// Safe to use from any thread once a QGuiApplication exists.
class FontResolver {
public:
    static FontResolver& Instance();

    // "Arial" and "MS Sans Serif" give Liberation Sans, "Times New Roman" Liberation
    // Serif, "Symbol" a face with the Symbol glyphs; other names what fontconfig picks.
    // Names compare case-insensitively. Resolved once per name.
    ResolvedFace Resolve(std::string_view faceName);

    QFont ToQFont(const FontDesc& font);
    QString DrawableText(const FontDesc& font, std::string_view text);

    // Whole pixels: the advance of one line of text, the line height (ascent and
    // descent) and the ascent, i.e. the baseline's distance below the text's top.
    int TextWidth(const FontDesc& font, std::string_view text);
    int TextHeight(const FontDesc& font);
    int Ascent(const FontDesc& font);

private:
    struct Face {
        ResolvedFace resolved;
        std::array<char32_t, 256> codeMap{};  // SymbolUnicode: drawn character per code, 0 keeps it
    };
    const Face& FaceFor(std::string_view faceName);

    std::mutex mutex_;
    std::map<std::string, Face> faces_;  // guarded by mutex_; by lower-case name, never erased
};

}  // namespace platform::gfx
