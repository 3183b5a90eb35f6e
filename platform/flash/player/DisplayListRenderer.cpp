/*
 * Holds the display list of a movie's current frame, moves it to a requested frame, paints it and
 * sets button states from the pointer. Lists can only be played forward, so a jump starts from a
 * stored snapshot, the current list or an empty one and steps up to the target. Button states are
 * worked out after each change of frame and each pointer move, because either can put a button
 * under the pointer or take it away.
 */
#include "platform/flash/player/DisplayListRenderer.h"

#include "platform/flash/render/DisplayListPainter.h"

namespace flash {

namespace {

bool shapeContains(const std::vector<GroupPaths>& paths, QPointF point)
{
    for (const GroupPaths& group : paths)
        for (const FillPath& fill : group.fills)
            if (fill.path.contains(point))
                return true;
    return false;
}

// Whether `point` (in the parent's coordinates of `object`) lies on the object.
bool hits(const DisplayObject& object, QPointF point)
{
    bool invertible = false;
    // The point is taken into the object's own coordinates. A matrix without an inverse, such as
    // one scaled to zero, leaves nothing to hit.
    const QPointF local = object.matrix.inverted(&invertible).map(point);
    if (!invertible || !object.character)
        return false;
    const Character* c = object.character.get();
    switch (c->kind) {
    case Character::Kind::Shape:
        return shapeContains(static_cast<const ShapeCharacter*>(c)->paths, local);
    case Character::Kind::MorphShape:
        return shapeContains(static_cast<const MorphShapeCharacter*>(c)->at(object.ratio).paths, local);
    case Character::Kind::Text: {
        const auto* text = static_cast<const TextCharacter*>(c);
        return text->bounds.contains(local);
    }
    case Character::Kind::EditText:
        return static_cast<const EditTextCharacter*>(c)->bounds.contains(local);
    case Character::Kind::Bitmap: {
        const QImage& image = static_cast<const BitmapCharacter*>(c)->image;
        // Bitmaps are measured in twips, 20 to a pixel, so a 100 x 50 image covers 2000 x 1000.
        return QRectF(0, 0, image.width() * 20.0, image.height() * 20.0).contains(local);
    }
    case Character::Kind::Sprite:
    case Character::Kind::Button:
        // Containers have no area of their own and are hit only through a child, each level
        // undoing its own matrix.
        for (const DisplayObject& child : object.children)
            if (hits(child, local))
                return true;
        return false;
    case Character::Kind::Font:
        return false;
    }
    return false;
}

// Counts nested objects too, since a snapshot copies the whole tree.
size_t objectCount(const DisplayList& list)
{
    size_t count = list.size();
    for (const DisplayObject& object : list)
        count += objectCount(object.children);
    return count;
}

}  // namespace

// The other members are built from m_movie, not from the moved-from parameter, so m_movie must be
// declared before them. The stepper keeps a reference to m_dictionary, which has to outlive it.
DisplayListRenderer::DisplayListRenderer(std::shared_ptr<const SwfMovie> movie)
    : m_movie(std::move(movie)), m_dictionary(m_movie), m_root(timelineOfFrames(m_movie->frames)),
      m_stepper(m_dictionary)
{
}

void DisplayListRenderer::showFrame(int frame)
{
    if (frame < 0 || frame >= m_root.frameCount() || frame == m_current)
        return;
    if (frame == m_current + 1)
        step();
    else
        jumpTo(frame);
    // Buttons may have appeared or moved under a resting pointer. Objects created here come out of
    // the budget left by the last step.
    updateButtons(m_list, QTransform());
}

void DisplayListRenderer::step()
{
    ++m_current;
    m_stepper.beginUpdate(m_current);
    // Clips already on the stage move on before the root's tags apply, so newly placed ones stay
    // at their first frame.
    m_stepper.advanceChildren(m_list);
    m_stepper.applyFrame(m_list, m_root, m_current);
    if (m_current % kSnapshotInterval == 0 && !m_snapshots.count(m_current))
        keepSnapshot();
}

void DisplayListRenderer::keepSnapshot()
{
    const size_t objects = objectCount(m_list);
    // A list that doesn't fit is skipped and nothing is evicted; a later jump just plays from an
    // earlier point.
    if (m_snapshotObjects + objects > kMaxSnapshotObjects)
        return;
    m_snapshots.emplace(m_current, m_list);
    m_snapshotObjects += objects;
}

void DisplayListRenderer::jumpTo(int frame)
{
    // Start from the nearest snapshot at or before the target, unless the
    // frame shown now is nearer; then play forward to the target.
    auto snapshot = m_snapshots.upper_bound(frame);
    const bool haveSnapshot = snapshot != m_snapshots.begin();
    if (haveSnapshot)
        --snapshot;
    // With a snapshot at 100 and a target of 130, a list at 120 plays on, while one at 90 is
    // replaced by the snapshot. Going backwards never continues from the current list.
    const bool continueFromCurrent = m_current >= 0 && m_current < frame
                                     && (!haveSnapshot || snapshot->first <= m_current);
    if (!continueFromCurrent) {
        if (haveSnapshot) {
            // Copied, so the snapshot can serve again.
            m_list = snapshot->second;
            m_current = snapshot->first;
        } else {
            m_list.clear();
            // The first step() then lands on frame 0.
            m_current = -1;
        }
    }
    while (m_current < frame)
        step();
}

void DisplayListRenderer::paint(QPainter& painter, const QTransform& stageToView)
{
    // The painter object lasts for one call, while the raster cache stays with the renderer
    // between paints.
    DisplayListPainter(painter, &m_rasterCache).paint(m_list, stageToView);
}

void DisplayListRenderer::pointerMoved(QPointF stageTwips, bool buttonDown)
{
    m_pointer = stageTwips;
    m_pointerDown = buttonDown;
    // Showing another button state creates objects, so a pointer move gets a full budget of its
    // own.
    m_stepper.beginUpdate(m_current);
    updateButtons(m_list, QTransform());
}

void DisplayListRenderer::updateButtons(DisplayList& list, const QTransform& parentWorld)
{
    for (DisplayObject& object : list) {
        if (!object.character)
            continue;
        // Qt applies the left operand first: the object's own matrix, then its parents'.
        const QTransform world = object.matrix * parentWorld;
        if (object.character->kind == Character::Kind::Button) {
            const auto* button = static_cast<const ButtonCharacter*>(object.character.get());
            bool invertible = false;
            const QPointF local = world.inverted(&invertible).map(m_pointer);
            bool over = false;
            for (const ButtonCharacter::Record& record : button->records) {
                if (!(record.states & ButtonCharacter::HitTest) || !invertible)
                    continue;
                // A hit-test record need not be among the children shown, so a temporary object
                // carries its character and matrix for the test.
                DisplayObject hitArea;
                hitArea.character = m_dictionary.get(record.characterId, m_current);
                hitArea.matrix = record.matrix;
                if (hitArea.character && hitArea.character->kind != Character::Kind::Sprite && hits(hitArea, local)) {
                    over = true;
                    break;
                }
            }
            const uint8_t state = !over ? ButtonCharacter::Up
                                  : m_pointerDown ? ButtonCharacter::Down
                                                  : ButtonCharacter::Over;
            m_stepper.setButtonState(object, state);
        }
        // Comes after the state change, so buttons among newly created children get their state in
        // the same pass.
        updateButtons(object.children, world);
    }
}

}  // namespace flash
