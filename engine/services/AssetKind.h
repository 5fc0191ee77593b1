#pragma once

#include <string>
#include <string_view>

namespace engine {

// What a packed file is, from the extension of its last path part.
enum class AssetKind { Gif, Jpeg, JpegXr, Png, Webp, Dds, Pvr, Pkm, M4a, Mp3, Ogg, Opus, Wav, Data };

// Kind by extension, compared in lower case; no extension means a data file.
AssetKind inferKind(std::string_view fileName);
bool isImage(AssetKind kind);
bool isSound(AssetKind kind);
// Images and sounds drop their last extension ("sounds/win.mp3" -> "sounds/win");
// data files keep their whole name ("cfg/setting.xml").
std::string assetNameOf(std::string_view fileName);
const char* kindName(AssetKind kind);

}  // namespace engine
