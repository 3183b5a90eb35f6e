// The running movie's text fields: making them, the keyboard focus and typing.

#include "platform/flash/player/RunningMovie.h"

#include "platform/flash/player/ScriptHost.h"

namespace flash {

namespace {

// The topmost text field under `point` that a click may focus.
DisplayObject* textFieldAt(DisplayObject& parent, const QTransform& parentWorld, QPointF point)
{
    // Later children are tried first, so of two overlapping siblings the one nearer the end of the
    // list wins. A removed or invisible object is skipped with everything inside it.
    for (auto it = parent.children.rbegin(); it != parent.children.rend(); ++it) {
        DisplayObject& object = **it;
        if (object.removed || !object.visible)
            continue;
        const QTransform world = object.matrix * parentWorld;
        if (DisplayObject* inside = textFieldAt(object, world, point))
            return inside;
        if (!object.textField || !(object.textField->editable || object.textField->selectable))
            continue;
        bool invertible = false;
        // A matrix that flattens the object, such as a scale of 0, has no inverse; the mapped
        // point means nothing then, hence the flag in the test below.
        const QPointF local = world.inverted(&invertible).map(point);
        if (invertible && object.textField->bounds.contains(local))
            return &object;
    }
    return nullptr;
}

}  // namespace

// Null when the parent is not a live clip or no further object may be created. The occupant of
// `depth` is removed before that second check, so it is gone even then.
DisplayObject* RunningMovie::createTextField(DisplayObject& parent, int depth, const QString& name, const QRectF& bounds)
{
    if (parent.type != DisplayObject::Type::Clip || parent.removed)
        return nullptr;
    if (DisplayObject* existing = parent.childAtDepth(depth))
        removeObject(*existing);
    if (!mayCreateObject(childNesting(parent)))
        return nullptr;
    auto created = std::make_unique<DisplayObject>(DisplayObject::Type::Graphic, depth, nullptr, 0);
    created->name = name;
    created->placedAt = -1;
    created->nesting = static_cast<uint8_t>(childNesting(parent));
    // The position goes into the matrix and the field's own bounds start at 0,0: a box at (200,
    // 100) sized 2000 x 400 becomes a translation by (200, 100) and bounds (0, 0, 2000, 400).
    created->matrix = QTransform::fromTranslate(bounds.left(), bounds.top());
    created->textField = std::make_unique<TextField>();
    created->textField->bounds = QRectF(QPointF(0, 0), bounds.size());
    DisplayObject& object = parent.insertChild(std::move(created));
    if (m_host)
        m_host->objectPlaced(object);
    return &object;
}

void RunningMovie::setFocus(DisplayObject* object)
{
    if (object == m_focus)
        return;
    DisplayObject* from = m_focus;
    m_focus = object;
    if (object && object->textField) {
        TextField& field = *object->textField;
        field.caret = field.selectionBegin = 0;
        field.selectionEnd = field.length();
    }
    if (m_host)
        m_host->focusChanged(from, object);
}

void RunningMovie::focusTextAt(QPointF stageTwips)
{
    DisplayObject* field = textFieldAt(*m_root, QTransform(), stageTwips);
    // A click beside the fields takes the focus from a text field but leaves it with a focused
    // object of another kind.
    if (field || (m_focus && m_focus->textField))
        setFocus(field);
    if (field) {
        TextField& text = *field->textField;
        // Has to follow setFocus, which selects the whole text of a newly focused field.
        text.caret = text.selectionBegin = text.selectionEnd = text.length();
    }
}

// True means the focused field took the input, even if its limits let no character through.
bool RunningMovie::typeText(const QString& text)
{
    if (!m_focus || !m_focus->textField || !m_focus->textField->editable || text.isEmpty())
        return false;
    if (m_focus->textField->typeText(text))
        textEdited(*m_focus);
    return true;
}

bool RunningMovie::pressTextKey(int qtKey)
{
    if (!m_focus || !m_focus->textField || !m_focus->textField->editable)
        return false;
    TextField& field = *m_focus->textField;
    // Left, or Backspace at the start of the text, is handled without an edit; comparing revisions
    // keeps such keys from reaching textEdited.
    const quint64 before = field.revision();
    if (!field.pressKey(qtKey))
        return false;
    if (field.revision() != before)
        textEdited(*m_focus);
    return true;
}

void RunningMovie::textEdited(DisplayObject& field)
{
    beginUpdate();
    if (m_host)
        m_host->textEdited(field);
    runPendingActions();
}

}  // namespace flash
