#include "platform/gfx/FontResolver.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStringList>

#include "platform/base/AsciiText.h"
#include "platform/base/Rounding.h"
#include "platform/gfx/SymbolEncoding.h"

namespace platform::gfx {

namespace {

struct Alias {
    const char* face;
    std::vector<const char*> families;  // metric-compatible, best first
};

const std::vector<Alias>& Aliases() {
    static const std::vector<Alias> aliases = {
        {"arial", {"Liberation Sans", "Arimo"}},
        {"ms sans serif", {"Liberation Sans", "Arimo"}},
        {"times new roman", {"Liberation Serif", "Tinos"}},
    };
    return aliases;
}

// Qt names a family held by several foundries "Family [Foundry]".
QString BaseFamily(const QString& family) {
    const qsizetype bracket = family.indexOf(QStringLiteral(" ["));
    return (bracket < 0 ? family : family.left(bracket)).trimmed();
}

QStringList InstalledVariants(const QString& base) {
    QStringList out;
    for (const QString& family : QFontDatabase::families()) {
        if (BaseFamily(family).compare(base, Qt::CaseInsensitive) == 0) out << family;
    }
    return out;
}

// What fontconfig substitutes for a name that may not be installed.
QString FontconfigChoice(std::string_view faceName) {
    return QFontInfo(QFont(QString::fromUtf8(faceName.data(), static_cast<qsizetype>(faceName.size())))).family();
}

bool HoldsGreek(const QString& family) {
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    return raw.isValid() && raw.supportsCharacter(char32_t{0x0394}) && raw.supportsCharacter(char32_t{0x03A9}) &&
           raw.supportsCharacter(char32_t{0x03BC});
}

bool HasSymbolMap(const QString& family) {
    return QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol);
}

quint32 GlyphOf(const QRawFont& raw, char32_t c) {
    const QList<quint32> glyphs = raw.glyphIndexesForString(QString::fromUcs4(&c, 1));
    return glyphs.isEmpty() ? 0 : glyphs.front();
}

// Whether the face draws `c` as that character. Qt looks a character below 0x100
// that a symbol face lacks up as a symbol code instead (U+00AE finds the arrow of
// code 0xAE), so such a hit counts only when it is not the glyph of that code.
bool Holds(const QRawFont& raw, char32_t c) {
    const quint32 glyph = GlyphOf(raw, c);
    if (glyph == 0) return false;
    if (c > 0xFF) return true;
    const char32_t asCode = SymbolToUnicode(static_cast<unsigned char>(c));
    return asCode == 0 || asCode == c || GlyphOf(raw, asCode) != glyph;
}

// Per code, the standard character where the face holds it, else the private-use one
// where it holds that, else the standard one for the font fallback to find.
std::array<char32_t, 256> SymbolCodeMap(const QString& family) {
    const QRawFont raw = QRawFont::fromFont(QFont(family));
    std::array<char32_t, 256> map{};
    for (int code = 0; code < 256; ++code) {
        const char32_t unicode = SymbolToUnicode(static_cast<unsigned char>(code));
        if (unicode == 0) continue;
        const char32_t privateUse = SymbolToPrivateUse(static_cast<unsigned char>(code));
        const bool usePrivate = privateUse != 0 && !Holds(raw, unicode) && Holds(raw, privateUse);
        map[code] = usePrivate ? privateUse : unicode;
    }
    return map;
}

}  // namespace

FontResolver& FontResolver::Instance() {
    static FontResolver instance;
    return instance;
}

const FontResolver::Face& FontResolver::FaceFor(std::string_view faceName) {
    const std::string key = AsciiLower(faceName);
    std::lock_guard lock(mutex_);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second;

    Face face;
    if (key == "symbol") {
        // Among the installed variants of fontconfig's choice, one holding the Greek
        // letters under Unicode draws every code; a symbol-mapped one takes the codes.
        const QString choice = FontconfigChoice("Symbol");
        const QStringList variants = InstalledVariants(BaseFamily(choice));
        face.resolved = {choice, TextMapping::SymbolUnicode};
        auto unicode = std::find_if(variants.begin(), variants.end(), HoldsGreek);
        if (unicode != variants.end()) {
            face.resolved.family = *unicode;
        } else if (auto coded = std::find_if(variants.begin(), variants.end(), HasSymbolMap);
                   coded != variants.end()) {
            face.resolved = {*coded, TextMapping::SymbolCodes};
        }
        if (face.resolved.mapping == TextMapping::SymbolUnicode) face.codeMap = SymbolCodeMap(face.resolved.family);
    } else {
        for (const Alias& alias : Aliases()) {
            if (key != alias.face) continue;
            for (const char* family : alias.families) {
                const QStringList variants = InstalledVariants(QString::fromLatin1(family));
                if (!variants.isEmpty()) {
                    face.resolved.family = variants.front();
                    break;
                }
            }
        }
        if (face.resolved.family.isEmpty()) face.resolved.family = FontconfigChoice(faceName);
    }
    return faces_.emplace(key, std::move(face)).first->second;
}

ResolvedFace FontResolver::Resolve(std::string_view faceName) { return FaceFor(faceName).resolved; }

QFont FontResolver::ToQFont(const FontDesc& font) {
    QFont qfont(FaceFor(font.name).resolved.family);
    qfont.setPixelSize(FontPixelSize(font.size));
    qfont.setBold(font.bold);
    qfont.setKerning(false);  // the platform's text output does not kern
    qfont.setHintingPreference(QFont::PreferFullHinting);  // whole-pixel advances, as on screen
    return qfont;
}

QString FontResolver::DrawableText(const FontDesc& font, std::string_view text) {
    const QString utf16 = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const Face& face = FaceFor(font.name);
    if (face.resolved.mapping != TextMapping::SymbolUnicode) return utf16;
    std::u32string chars;
    for (char32_t c : utf16.toUcs4()) {
        const char32_t mapped = c < face.codeMap.size() ? face.codeMap[c] : 0;
        chars += mapped != 0 ? mapped : c;
    }
    return QString::fromUcs4(chars.data(), static_cast<qsizetype>(chars.size()));
}

int FontResolver::TextWidth(const FontDesc& font, std::string_view text) {
    const QFontMetricsF metrics(ToQFont(font));
    return platform::RoundHalfAway(metrics.horizontalAdvance(DrawableText(font, text)));
}

int FontResolver::TextHeight(const FontDesc& font) {
    const QFontMetricsF metrics(ToQFont(font));
    return static_cast<int>(std::ceil(metrics.ascent() + metrics.descent() - 1e-6));
}

int FontResolver::Ascent(const FontDesc& font) {
    const QFontMetricsF metrics(ToQFont(font));
    return static_cast<int>(std::ceil(metrics.ascent() - 1e-6));
}

}  // namespace platform::gfx
