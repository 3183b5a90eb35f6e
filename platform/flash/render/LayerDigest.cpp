/*
 * Folds what an object shows into one number by walking its tree depth first, each object feeding
 * the same running seed before its children do. An object whose changes the number could not
 * reflect stops the walk, and the caller then gets no digest rather than a partial one.
 * Characters, surfaces and filters count by address, so digests compare only within one run.
 */
#include "platform/flash/render/LayerDigest.h"

#include <functional>

namespace flash {

namespace {

// The old seed takes part in the mix, so the order of the values matters.
void combine(size_t& seed, size_t value)
{
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

bool addObject(size_t& seed, const DisplayObject& object)
{
    const Character* c = object.character.get();
    if ((c && c->kind == Character::Kind::EditText) || object.textField || object.drawing)
        return false;  // scripts change these without the digest seeing it
    if (object.scriptMask)
        return false;  // a script's mask may be anywhere on the stage, and move unseen
    combine(seed, std::hash<const void*>()(c));
    if (object.attachedBitmap) {
        combine(seed, std::hash<const void*>()(object.attachedBitmap->surface.get()));
        // The address alone would miss a new version of the same surface.
        combine(seed, object.attachedBitmap->surface->version());
    }
    for (double v : {object.matrix.m11(), object.matrix.m12(), object.matrix.m21(), object.matrix.m22(),
                     object.matrix.dx(), object.matrix.dy()})
        combine(seed, std::hash<double>()(v));
    for (int i = 0; i < 4; ++i) {
        combine(seed, std::hash<float>()(object.colorTransform.mult[i]));
        combine(seed, std::hash<float>()(object.colorTransform.add[i]));
    }
    combine(seed, object.ratio);
    combine(seed, object.clipDepth);
    combine(seed, object.visible);
    combine(seed, object.maskedObject != nullptr);  // a script's mask is not drawn
    combine(seed, static_cast<size_t>(object.depth));
    combine(seed, std::hash<const void*>()(object.effects.filters.get()));
    combine(seed, static_cast<size_t>(object.effects.blendMode));
    combine(seed, object.effects.opaqueBackground ? object.effects.opaqueBackground->rgba() : 1);
    // The count helps tell apart trees that nest the same objects differently.
    combine(seed, object.children.size());
    for (const auto& child : object.children)
        if (!addObject(seed, *child))
            return false;
    return true;
}

}  // namespace

std::optional<size_t> layerDigest(const DisplayObject& object)
{
    size_t seed = 0;
    if (!addObject(seed, object))
        return std::nullopt;
    return seed;
}

}  // namespace flash
