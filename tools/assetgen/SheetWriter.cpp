/*
 * Turns the frames gathered for one sprite sheet into an atlas picture and the XML that locates
 * each frame in it. animation() and image() both end in frame(), which stores the picture
 * untrimmed, so nothing is cut, turned or placed until write() runs. write() then trims and turns
 * the frames, lets equal ones share a place, searches for an atlas width, copies the pixels and
 * saves both files. The index in frames_ ties these steps together, and the XML lists frames in
 * the order they were added.
 */
#include "tools/assetgen/SheetWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>

namespace {
// Added once to each frame's width and height, so the gap lies to the right of the frame and below
// it.
constexpr int kPad = 2;
constexpr int kMaxTexture = 4096;  // the largest texture a box's GPU takes either way

// Pads but does not cut: 7 gives 0007 and 12345 stays 12345, so names sort in play order up to
// 9999.
std::string num4(size_t i) {
    char b[32];
    std::snprintf(b, sizeof b, "%04zu", i);
    return b;
}

// Default stream formatting leaves out an empty fraction: 25.0 becomes 25, while 12.5 stays 12.5.
std::string fmtReal(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Entry i belongs to frames_[i]. When rotated is set, pixels has width and height swapped against
// trim, which stays in upright coordinates.
struct Stored {
    Canvas pixels;  // as stored in the atlas (turned when rotated)
    IRect trim;     // trimmed rectangle inside the upright frame
    bool rotated = false;
    int x = 0, y = 0;
};
}  // namespace

SheetWriter::SheetWriter(std::string name, SheetOptions options) : name_(std::move(name)), opt_(options) {}

// Numbering starts at 0000 on each call, so an animation has to be passed whole in one call to get
// distinct paths.
void SheetWriter::animation(const std::string& anim, const std::vector<Canvas>& frames, Trim trim) {
    if (frames.empty()) throw std::runtime_error("sheet " + name_ + ": animation " + anim + " has no frames");
    for (size_t i = 0; i < frames.size(); ++i) frame(anim + "/" + num4(i) + ".png", frames[i], trim);
}

void SheetWriter::image(const std::string& key, const Canvas& picture) { frame(key + ".png", picture, Trim::None); }

void SheetWriter::frame(const std::string& path, const Canvas& picture, Trim trim) {
    if (picture.empty()) throw std::runtime_error("sheet " + name_ + ": frame " + path + " is empty");
    frames_.push_back({path, picture, trim});
}

void SheetWriter::write(const std::filesystem::path& packDir) const {
    std::vector<Stored> stored(frames_.size());
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Frame& f = frames_[i];
        IRect r{0, 0, f.upright.width(), f.upright.height()};
        if (f.trim != Trim::None) {
            IRect b = f.upright.opaqueBounds();
            if (b.w == 0) b = {0, 0, 1, 1};  // a blank frame keeps one clear pixel
            if (f.trim == Trim::Sides) b = {b.x, 0, b.w, f.upright.height()};
            r = b;
        }
        Canvas px = f.upright.crop(r);
        // Turns frames clearly taller than wide, or long and thin. In integer arithmetic 19x24 is
        // turned (24 > 95 / 4 = 23) but 20x24 is not (limit 25); 120x20 is turned and 120x21 is
        // not.
        bool turn = opt_.allowTurned && ((r.h > r.w * 5 / 4 && r.h >= 24) || (r.w >= r.h * 6 && r.w >= 120));
        stored[i].pixels = turn ? px.rotatedCW() : px;
        stored[i].trim = r;
        stored[i].rotated = turn;
    }
    // Frames whose stored pixels are the same (a held pose, a bob that only moves the picture) share one
    // place in the atlas; each keeps its own offsets.
    std::vector<size_t> owner(stored.size());
    // Indexes of the frames that get a place of their own. A later equal frame points its owner
    // entry at the first one, which is already in this list.
    std::vector<size_t> packed;
    for (size_t i = 0; i < stored.size(); ++i) {
        owner[i] = i;
        for (size_t j : packed)
            if (stored[j].rotated == stored[i].rotated && stored[j].pixels.width() == stored[i].pixels.width() &&
                stored[j].pixels.height() == stored[i].pixels.height() &&
                stored[j].pixels.pixels() == stored[i].pixels.pixels()) {
                owner[i] = j;
                break;
            }
        if (owner[i] == i) packed.push_back(i);
    }
    // Pack: power-of-two width, height as used. Every frame keeps its gap of
    // clear pixels, so a stretched nine-slice piece samples clear edges.
    long area = 0;
    int widest = 1;
    for (size_t i : packed) {
        area += long(stored[i].pixels.width() + kPad) * (stored[i].pixels.height() + kPad);
        widest = std::max(widest, stored[i].pixels.width() + kPad);
    }
    // Doubles until the widest frame fits and a square of this width has a quarter more room than
    // the frames need. One 100x50 frame takes 102 * 52 = 5304, with the reserve 6630, so 64 is too
    // small and 128 is used.
    int width = 64;
    while (width < widest || long(width) * width < area * 5 / 4) width *= 2;
    const int maxH = 16384;
    std::vector<stbrp_rect> rects(packed.size());
    for (size_t k = 0; k < packed.size(); ++k) {
        // The id leads from a rectangle back to its frame, since positions in rects and in stored
        // differ once frames are shared.
        rects[k].id = int(packed[k]);
        rects[k].w = stored[packed[k]].pixels.width() + kPad;
        rects[k].h = stored[packed[k]].pixels.height() + kPad;
    }
    // Packs at one width; the atlas's height, or 0 when the frames do not fit.
    auto packAt = [&](int w) {
        // With as many nodes as the target is wide, stb_rect_pack need not round widths up, so
        // success depends on the real sizes.
        std::vector<stbrp_node> nodes(static_cast<size_t>(w));
        stbrp_context ctx;
        stbrp_init_target(&ctx, w, maxH, nodes.data(), w);
        if (!stbrp_pack_rects(&ctx, rects.data(), int(rects.size()))) return 0;
        int h = 1;
        for (auto& r : rects) h = std::max(h, r.y + r.h);
        return h;
    };
    // A narrower, taller atlas is kept when it holds the frames in fewer pixels.
    int height = packAt(width);
    if (height == 0) throw std::runtime_error("sheet " + name_ + ": frames do not fit an atlas");
    int best = width;
    // Halves the width while the widest frame still fits. The strict comparison keeps the wider
    // atlas on a tie.
    for (int w = width / 2; w >= widest && w >= 64; w /= 2) {
        int h = packAt(w);
        if (h > 0 && h <= kMaxTexture && long(w) * h < long(best) * height) best = w, height = h;
    }
    width = best;
    // Each trial overwrites the positions in rects, so the chosen width is packed again before
    // they are read.
    height = packAt(width);
    for (auto& r : rects) {
        stored[size_t(r.id)].x = r.x;
        stored[size_t(r.id)].y = r.y;
    }
    // Gives sharing frames the place of their owner; for an owner this changes nothing.
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i].x = stored[owner[i]].x;
        stored[i].y = stored[owner[i]].y;
    }
    Canvas atlas(width, height);
    for (size_t i : packed) {
        const Stored& s = stored[i];
        for (int y = 0; y < s.pixels.height(); ++y)
            for (int x = 0; x < s.pixels.width(); ++x) atlas.set(s.x + x, s.y + y, s.pixels.get(x, y));
    }

    std::filesystem::path base = packDir / name_;
    // The sheet name may contain folders. They are created here, while imagePath gets just the
    // last part because picture and XML lie side by side.
    std::filesystem::create_directories(base.parent_path());
    std::string leaf = base.filename().string();
    atlas.savePng(base.string() + ".png");

    std::ostringstream x;
    x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    x << "<TextureAtlas imagePath=\"" << leaf << ".png\" anchorX=\"" << opt_.anchorX << "\" anchorY=\"" << opt_.anchorY
      << "\" frameRate=\"" << fmtReal(opt_.frameRate) << "\" scale=\"1\">\n";
    for (size_t i = 0; i < frames_.size(); ++i) {
        const Stored& s = stored[i];
        // w and h are the size in the atlas, oX to oH describe the upright frame. A 30x60 cut at
        // (10, 15) from a 50x80 frame, stored turned, gives w=60 h=30 r=y oX=10 oY=15 oW=50 oH=80.
        x << "  <sprite n=\"" << frames_[i].path << "\" x=\"" << s.x << "\" y=\"" << s.y << "\" w=\""
          << s.pixels.width() << "\" h=\"" << s.pixels.height() << "\"";
        if (s.rotated) x << " r=\"y\"";
        x << " oX=\"" << s.trim.x << "\" oY=\"" << s.trim.y << "\" oW=\"" << frames_[i].upright.width() << "\" oH=\""
          << frames_[i].upright.height() << "\"/>\n";
    }
    x << "</TextureAtlas>\n";
    std::ofstream f(base.string() + ".xml", std::ios::binary);
    f << x.str();
    if (!f) throw std::runtime_error("cannot write " + base.string() + ".xml");
}
