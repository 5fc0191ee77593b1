/*
 * Draws an image from a frame record, so that trim offset and anchor are kept, and wraps other
 * image sprites in such a record.
 */
#include "game/movie/TextureImage.h"

TextureImage::TextureImage(std::shared_ptr<ItemSymbol> record) : info(*this, std::move(record)) {
    // The base gets only the stored atlas rectangle; draw and the size methods go by info instead.
    if (info) setTexture(info->texture, engine::Rect{static_cast<float>(info->x), static_cast<float>(info->y),
                                                     static_cast<float>(info->width),
                                                     static_cast<float>(info->height)});
}

std::unique_ptr<TextureImage> TextureImage::CoverImage(std::unique_ptr<engine::ImageSprite> image) {
    if (!image) return nullptr;
    if (auto* same = dynamic_cast<TextureImage*>(image.get())) {
        // Ownership passes to the returned pointer; without release the sprite would be deleted
        // twice.
        image.release();
        return std::unique_ptr<TextureImage>(same);
    }
    return std::make_unique<TextureImage>(ItemSymbol::cover("image2", image->texture()));
}

std::shared_ptr<engine::Texture> TextureImage::get_subTexture() const { return info ? info->getSubTexture() : nullptr; }

float TextureImage::naturalWidth() const { return info ? static_cast<float>(info->originalW) : 0.f; }

float TextureImage::naturalHeight() const { return info ? static_cast<float>(info->originalH) : 0.f; }

void TextureImage::draw(engine::Graphics& g) {
    if (info) info->draw(g);
}
