/*
 * Finds a picture in the button's entity tree and ties its scale to the button's focus signals.
 * The wiring is done once in onAdded, so the KeyboardButton has to be on the entity by then.
 */
#include "game/component/ButtonChangeScale.h"

#include "engine/core/Entity.h"
#include "engine/render/ImageSprite.h"
#include "game/gui/KeyboardButton.h"

namespace {

// Searches depth first, an entity's own sprite before its children; null when the tree holds no
// image.
engine::ImageSprite* firstImage(engine::Entity& e) {
    if (auto* image = dynamic_cast<engine::ImageSprite*>(e.sprite())) return image;
    for (engine::Entity* child : e.children())
        if (engine::ImageSprite* image = firstImage(*child)) return image;
    return nullptr;
}

}  // namespace

void ButtonChangeScale::onAdded() {
    KeyboardButton* button = owner()->get<KeyboardButton>();
    if (!button) return;
    target = firstImage(*owner());
    if (!target) return;
    // The animation passes through fractional sizes, which snapping to whole pixels would turn
    // into visible jumps.
    target->pixelSnapping = false;
    engine::ImageSprite* picture = target;
    // The picture lives below the owner, so it outlives these connections.
    button->get_keyIn().connect(scope(), [this, picture] {
        picture->scaleX.animateTo(scale, 0.4, engine::ease::elasticOut);
        picture->scaleY.animateTo(scale, 0.4, engine::ease::elasticOut);
    });
    button->get_keyOut().connect(scope(), [this, picture] {
        picture->scaleX.animateTo(orginScale, 0.3, engine::ease::expoOut);
        picture->scaleY.animateTo(orginScale, 0.3, engine::ease::expoOut);
    });
}
