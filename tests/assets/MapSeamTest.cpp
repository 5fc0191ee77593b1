// The map layers and the gate-map picture repeat across x without a visible seam.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace fs = std::filesystem;

namespace {
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> px;  // RGBA
    double colDiff(int a, int b) const {
        double sum = 0;
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < 4; ++c)
                sum += std::abs(int(px[(size_t(y) * w + a) * 4 + c]) - int(px[(size_t(y) * w + b) * 4 + c]));
        return sum / h;
    }
};

Image load(const fs::path& f) {
    Image img;
    int n = 0;
    unsigned char* d = stbi_load(f.c_str(), &img.w, &img.h, &n, 4);
    if (!d) throw std::runtime_error("cannot read " + f.string());
    img.px.assign(d, d + size_t(img.w) * img.h * 4);
    stbi_image_free(d);
    return img;
}

// Across the join the step is no larger than the usual step between neighbouring columns.
void expectSeamless(const fs::path& f, int dropped) {
    SCOPED_TRACE(f.string());
    Image img = load(f);
    int first = dropped, last = img.w - 1 - dropped;
    double typical = 0;
    for (int x = first; x < last; ++x) typical = std::max(typical, img.colDiff(x, x + 1));
    EXPECT_LE(img.colDiff(last, first), typical * 1.5 + 6.0);
}
}  // namespace

TEST(MapSeams, LayersTileAcross) {
    fs::path map = fs::path(SG_ASSET_DIR) / "map";
    for (int m = 1; m <= 4; ++m) {
        fs::path dir = map / ("map" + std::to_string(m));
        expectSeamless(dir / "SkyView.jpg", 0);
        expectSeamless(dir / "DistantView.png", 0);
        expectSeamless(dir / "MapView.png", 1);  // the ground drops one column each side before tiling
        Image ground = load(dir / "MapView.png");
        EXPECT_EQ(ground.h, 540);
        // Clear at the top so the far layers show, solid over the lane.
        EXPECT_EQ(ground.px[3], 0);
        for (int y : {360, 390, 414, 460}) EXPECT_EQ(ground.px[(size_t(y) * ground.w + ground.w / 2) * 4 + 3], 255) << y;
    }
    expectSeamless(fs::path(SG_ASSET_DIR) / "menu/map1.jpg", 0);
}
