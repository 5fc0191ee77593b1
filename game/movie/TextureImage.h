#pragma once

#include <memory>

#include "engine/render/ImageSprite.h"
#include "game/movie/ItemSymbol.h"

// An image sprite showing one frame record: trim offset and sheet anchor kept.
// Assign info to switch the picture in place.
class TextureImage : public engine::ImageSprite {
public:
    explicit TextureImage(std::shared_ptr<ItemSymbol> record);

    // Null for null; a TextureImage is handed back as it is; any other image
    // sprite becomes a new TextureImage over a record "image2" covering its
    // whole texture.
    static std::unique_ptr<TextureImage> CoverImage(std::unique_ptr<engine::ImageSprite> image);

    // The record's own texture (rendered once per record).
    std::shared_ptr<engine::Texture> get_subTexture() const;

    // Untrimmed size in atlas pixels.
    float naturalWidth() const override;
    float naturalHeight() const override;
    void draw(engine::Graphics& g) override;
    bool pictureBounds(engine::Rect& out) const override {
        if (!info) return false;
        out = info->bounds();
        return true;
    }
    void drawPicture(engine::Graphics& g) override {
        if (info) info->drawShown(g);
    }
    // Its picture is info's, which tells when it is pointed elsewhere.
    bool keepsPicture() const override { return true; }

    engine::DrawnPtr<ItemSymbol> info{*this};
};
