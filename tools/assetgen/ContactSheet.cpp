/*
 * Builds labelled overview pages of pictures. write() gathers atlas frames, rebuilt by
 * framePicture(), and loose files from the packs into one list, because the page height depends on
 * their count, and then lays them out in a grid. writeFolder() counts file paths instead and loads
 * one picture at a time while drawing. Both shrink a picture to fit its cell and cut its caption
 * to the cell's width.
 */
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

#include <pugixml.hpp>

#include "tools/assetgen/AssetList.h"
#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/TextPainter.h"

namespace fs = std::filesystem;

namespace {
// The untrimmed, upright picture of one frame, rebuilt from the atlas as the game draws it.
Canvas framePicture(const Canvas& atlas, const pugi::xml_node& f) {
    int x = f.attribute("x").as_int(), y = f.attribute("y").as_int();
    int w = f.attribute("w").as_int(), h = f.attribute("h").as_int();
    bool turned = std::string(f.attribute("r").value()) == "y";
    Canvas stored = atlas.crop({x, y, w, h});
    // The atlas rectangle has the size as stored, so a turned frame's upright width is the stored
    // height. For a stored 30 by 50 the upright picture is 50 by 30, and its top left pixel comes
    // from (29, 0), the stored top right corner, where the clockwise turn had put it.
    Canvas up(stored.height(), stored.width());
    if (turned) {
        // Stored turned clockwise: undo by turning back.
        for (int uy = 0; uy < up.height(); ++uy)
            for (int ux = 0; ux < up.width(); ++ux) up.set(ux, uy, stored.get(w - 1 - uy, ux));
    } else {
        up = stored;
    }
    int ow = f.attribute("oW").as_int(), oh = f.attribute("oH").as_int();
    // An untrimmed frame may lack these attributes; pugixml then gives 0, and the frame keeps its
    // own size at offset 0.
    if (ow <= 0) ow = up.width();
    if (oh <= 0) oh = up.height();
    Canvas box(ow, oh);
    box.draw(up, f.attribute("oX").as_int(), f.attribute("oY").as_int());
    return box;
}
}  // namespace

void ContactSheet::write(const fs::path& assetDir, const fs::path& out, const std::string& fontPath, const std::string& onlyPack) {
    TextPainter tp(fontPath);
    TextStyle label;
    label.top = label.bottom = Rgba(255, 255, 255);
    const int cell = 120, labelH = 16, cols = 16;
    struct Item { std::string caption; Canvas pic; };
    std::vector<Item> items;
    for (auto& pack : AssetList::packNames()) {
        if (!onlyPack.empty() && pack != onlyPack) continue;
        std::vector<fs::path> descriptors;
        for (auto& e : fs::recursive_directory_iterator(assetDir / pack))
            if (e.path().extension() == ".xml" && e.path().parent_path().filename() != "cfg") descriptors.push_back(e.path());
        // Directory iteration has no fixed order, so sorting keeps the page's order stable between
        // runs.
        std::sort(descriptors.begin(), descriptors.end());
        for (auto& d : descriptors) {
            pugi::xml_document doc;
            if (!doc.load_file(d.c_str())) throw std::runtime_error("cannot read " + d.string());
            fs::path png = d;
            png.replace_extension(".png");
            Canvas atlas = Canvas::load(png.string());
            std::string sheet = fs::relative(d, assetDir / pack).replace_extension("").generic_string();
            // Names without a slash have an empty anim, so starting with an empty string would
            // skip the first such frame.
            std::string lastAnim = "\x01";
            for (auto f : doc.document_element().children()) {
                std::string n = f.attribute("n").value();
                auto slash = n.rfind('/');
                std::string anim = slash == std::string::npos ? "" : n.substr(0, slash);
                std::string leaf = n.substr(slash == std::string::npos ? 0 : slash + 1);
                // A leaf with exactly four leading digits and something after them is an animation
                // frame: "0000.png" counts as one, "gate.png" and "00001.png" as single images. Of
                // a run of frames with the same anim, the first one stands for the rest.
                bool image = !(leaf.size() > 4 && leaf.find_first_not_of("0123456789") == 4);
                if (!image && anim == lastAnim) continue;
                lastAnim = anim;
                items.push_back({sheet + ":" + (image ? n.substr(0, n.rfind('.')) : anim), framePicture(atlas, f)});
            }
        }
        // Loose pictures of the pack (not atlases, not font pages).
        std::vector<fs::path> loose;
        for (auto& e : fs::recursive_directory_iterator(assetDir / pack)) {
            auto ext = e.path().extension();
            fs::path xml = e.path();
            xml.replace_extension(".xml");
            // A picture with an .xml of the same name beside it is an atlas, and its frames are
            // already listed.
            if ((ext == ".png" || ext == ".jpg") && !fs::exists(xml) && e.path().parent_path().filename() != "fonts")
                loose.push_back(e.path());
        }
        std::sort(loose.begin(), loose.end());
        for (auto& f : loose)
            items.push_back({fs::relative(f, assetDir / pack).generic_string(), Canvas::load(f.string())});
    }
    // Rounds up: 17 items give 2 rows. With no items the page still gets one empty row.
    int rows = int((items.size() + cols - 1) / cols);
    Canvas page(cols * cell, std::max(1, rows) * (cell + labelH), Rgba(70, 90, 80));
    for (size_t i = 0; i < items.size(); ++i) {
        int cx = int(i % cols) * cell, cy = int(i / cols) * (cell + labelH);
        // The column count is even, so i alone would give vertical stripes; adding the row number
        // makes a checkerboard.
        page.fillRect(cx + 1, cy + 1, cell - 2, cell - 2, ((i / cols + i) % 2) ? Rgba(95, 115, 105) : Rgba(85, 105, 95));
        IRect b = items[i].pic.opaqueBounds();
        // A fully transparent picture has no bounds, so it is kept whole.
        Canvas p = b.w ? items[i].pic.crop(b) : items[i].pic;
        // Small pictures are not enlarged. One of 228 by 57 gets s = 0.5 and becomes 114 by 28,
        // drawn 3 from the left and 46 from the top of its cell. The minimum of 1 below keeps very
        // thin pictures visible.
        double s = std::min({1.0, double(cell - 6) / p.width(), double(cell - 6) / p.height()});
        int w = std::max(1, int(p.width() * s)), h = std::max(1, int(p.height() * s));
        page.drawScaled(p, cx + (cell - w) / 2, cy + (cell - h) / 2, w, h);
        Canvas t = tp.text(items[i].caption, 10, label);
        page.draw(t.crop({0, 0, std::min(t.width(), cell - 2), t.height()}), cx + 1, cy + cell + 2);
    }
    page.savePng(out.string());
}

void ContactSheet::writeFolder(const fs::path& folder, const fs::path& out, const std::string& fontPath) {
    std::vector<fs::path> pictures;
    // Subfolders are not entered. The output may lie in the same folder, so it is left out, or a
    // second run would show the earlier page.
    for (auto& e : fs::directory_iterator(folder))
        if (e.path().extension() == ".png" && fs::absolute(e.path()) != fs::absolute(out)) pictures.push_back(e.path());
    std::sort(pictures.begin(), pictures.end());
    if (pictures.empty()) throw std::runtime_error("no pictures in " + folder.string());
    TextPainter tp(fontPath);
    TextStyle label;
    const int cellW = 320, cellH = 180, labelH = 22, cols = 6, gap = 4;
    const int rows = int((pictures.size() + cols - 1) / cols);
    Canvas page(cols * (cellW + gap) + gap, rows * (cellH + labelH + gap) + gap, Rgba(40, 40, 40));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int cx = gap + int(i % cols) * (cellW + gap), cy = gap + int(i / cols) * (cellH + labelH + gap);
        Canvas pic = Canvas::load(pictures[i].string());
        // There is no cap at 1 here, so small pictures grow to fill the cell: 160 by 90 is
        // doubled, 640 by 360 is halved.
        const double s = std::min(double(cellW) / pic.width(), double(cellH) / pic.height());
        const int w = std::max(1, int(pic.width() * s)), h = std::max(1, int(pic.height() * s));
        page.drawScaled(pic, cx + (cellW - w) / 2, cy + (cellH - h) / 2, w, h);
        Canvas t = tp.text(pictures[i].stem().string(), 14, label);
        page.draw(t.crop({0, 0, std::min(t.width(), cellW), t.height()}), cx + 2, cy + cellH + 3);
    }
    page.savePng(out.string());
}
