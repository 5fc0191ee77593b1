#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

enum class Trim { None, All, Sides };

struct SheetOptions {
    int anchorX = 0;
    int anchorY = 0;
    double frameRate = 25;
    bool allowTurned = false;  // store tall (and long thin) frames turned to exercise that path
};

// Collects the frames of one sprite sheet and writes the packed atlas N.png and descriptor N.xml.
class SheetWriter {
public:
    SheetWriter(std::string name, SheetOptions options);

    // Frames of one animation, named "anim/0000.png", "anim/0001.png", ... in play order.
    void animation(const std::string& anim, const std::vector<Canvas>& frames, Trim trim = Trim::All);
    // A single picture fetched by key; kept untrimmed.
    void image(const std::string& key, const Canvas& picture);
    void frame(const std::string& path, const Canvas& picture, Trim trim);

    void write(const std::filesystem::path& packDir) const;
    const std::string& name() const { return name_; }

private:
    struct Frame {
        std::string path;
        Canvas upright;  // untrimmed
        Trim trim;
    };
    std::string name_;
    SheetOptions opt_;
    std::vector<Frame> frames_;
};
