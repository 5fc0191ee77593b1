/*
 * Classifies packed files by extension alone, without looking at their content. inferKind() finds
 * the extension and looks it up in a table; the image and sound predicates group the resulting
 * kinds, and assetNameOf() uses both steps to decide whether a file name loses its extension.
 */
#include "engine/services/AssetKind.h"

#include <cctype>

namespace engine {

namespace {

// Position of the dot of the last path part's extension, or npos.
std::size_t extensionDot(std::string_view fileName) {
    const auto slash = fileName.rfind('/');
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return dot;
    // A dot before the last slash belongs to a folder: in "v1.2/readme" the dot is at 2 and the
    // slash at 4, so there is no extension.
    if (slash != std::string_view::npos && dot < slash) return std::string_view::npos;
    return dot;
}

}  // namespace

AssetKind inferKind(std::string_view fileName) {
    const auto dot = extensionDot(fileName);
    if (dot == std::string_view::npos) return AssetKind::Data;
    std::string ext;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char can hold for non-ASCII bytes.
    for (char c : fileName.substr(dot + 1)) ext += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Row {
        const char* ext;
        AssetKind kind;
    };
    // Extensions are listed in lower case to match the lowered input; several may share one kind,
    // as jpg and jpeg do.
    static const Row table[] = {
        {"gif", AssetKind::Gif},   {"jpg", AssetKind::Jpeg}, {"jpeg", AssetKind::Jpeg}, {"jxr", AssetKind::JpegXr},
        {"wdp", AssetKind::JpegXr}, {"png", AssetKind::Png}, {"webp", AssetKind::Webp}, {"dds", AssetKind::Dds},
        {"pvr", AssetKind::Pvr},   {"pkm", AssetKind::Pkm},  {"m4a", AssetKind::M4a},   {"mp3", AssetKind::Mp3},
        {"ogg", AssetKind::Ogg},   {"opus", AssetKind::Opus}, {"wav", AssetKind::Wav},
    };
    for (const auto& row : table)
        if (ext == row.ext) return row.kind;
    // An unknown extension, or an empty one as in "notes.", counts as data.
    return AssetKind::Data;
}

bool isImage(AssetKind kind) {
    switch (kind) {
        case AssetKind::Gif:
        case AssetKind::Jpeg:
        case AssetKind::JpegXr:
        case AssetKind::Png:
        case AssetKind::Webp:
        case AssetKind::Dds:
        case AssetKind::Pvr:
        case AssetKind::Pkm: return true;
        // Data lands here, and so does a new kind until it is listed above; assetNameOf() would
        // then keep its extension.
        default: return false;
    }
}

bool isSound(AssetKind kind) {
    switch (kind) {
        case AssetKind::M4a:
        case AssetKind::Mp3:
        case AssetKind::Ogg:
        case AssetKind::Opus:
        case AssetKind::Wav: return true;
        default: return false;
    }
}

std::string assetNameOf(std::string_view fileName) {
    const AssetKind kind = inferKind(fileName);
    if (!isImage(kind) && !isSound(kind)) return std::string(fileName);
    // An image or sound kind implies that a dot was found, so the cut position is valid. "a.png"
    // and "a.mp3" both become "a".
    return std::string(fileName.substr(0, extensionDot(fileName)));
}

const char* kindName(AssetKind kind) {
    switch (kind) {
        case AssetKind::Gif: return "GIF image";
        case AssetKind::Jpeg: return "JPEG image";
        case AssetKind::JpegXr: return "JPEG XR image";
        case AssetKind::Png: return "PNG image";
        case AssetKind::Webp: return "WebP image";
        case AssetKind::Dds: return "DDS image";
        case AssetKind::Pvr: return "PVR image";
        case AssetKind::Pkm: return "PKM image";
        case AssetKind::M4a: return "M4A sound";
        case AssetKind::Mp3: return "MP3 sound";
        case AssetKind::Ogg: return "Ogg sound";
        case AssetKind::Opus: return "Opus sound";
        case AssetKind::Wav: return "WAV sound";
        case AssetKind::Data: return "data file";
    }
    // Reached only by a value outside the enumerators.
    return "data file";
}

}  // namespace engine
