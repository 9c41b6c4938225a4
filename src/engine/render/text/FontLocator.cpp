/*
 * Turns a family name into a font file: it builds a fontconfig pattern, lets fontconfig fill it in
 * and match it, then copies the answer out. Each call loads its own configuration and releases it
 * before returning, so nothing is shared between calls.
 */
#include "engine/render/text/FontLocator.h"

#include <fontconfig/fontconfig.h>

#include <string>

namespace Engine {
namespace {

// A character every Chinese font has: the one for "middle".
constexpr FcChar32 kChineseProbe = 0x4E2D;

std::optional<FontFile> Describe(FcPattern* font) {
    FcChar8* file = nullptr;
    // Only the path is required. The other properties keep their defaults when absent: face 0, an
    // empty family, no Chinese. Strings and the charset belong to the pattern, so they are copied
    // or queried while it lives.
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) return std::nullopt;
    FontFile result;
    result.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch) result.faceIndex = index;
    FcChar8* family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family) {
        result.family = reinterpret_cast<const char*>(family);
    }
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset) {
        result.hasChinese = FcCharSetHasChar(charset, kChineseProbe);
    }
    return result;
}

}  // namespace

std::optional<FontFile> FontLocator::Find(std::string_view family) {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    std::string name(family);
    if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    // Asking for the language makes the fallback, when the family is missing, a Chinese face.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects both substitutions first: the configuration's rules, then defaults for
    // whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::optional<FontFile> found;
    if (match) {
        found = Describe(match);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}

}  // namespace Engine
