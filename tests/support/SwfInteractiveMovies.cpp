/*
 * Builds three small, complete movies in memory from tags and assembled scripts. Characters are
 * defined before they are placed, and a frame's tags and script come before the showFrame() that
 * ends it. The scripts are stack code: a method call pushes its arguments last first, then their
 * count, the object and the method name.
 */
#include "tests/support/SwfInteractiveMovies.h"

#include "tests/support/ActionAssembler.h"
#include "tests/support/SwfInteractive.h"
#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QString>

namespace SwfInteractive {

namespace {

using SwfTagBuilder::DoAction;
using SwfTagBuilder::PlaceObject2;
using SwfTagBuilder::DefineShape3;
using SwfTagBuilder::DefineButton2;
using SwfTagBuilder::DefineSprite;

// _root.createTextField(name, y, 10, y, 150, 24), an input field with a border
// bound to `variable`, calling check() when it changes.
QString inputField(const QString& name, int y, const QString& variable)
{
    // y serves as both depth and top edge, so two fields need different y values. onChanged gets
    // the function that check holds at this moment.
    return QStringLiteral(R"(push 24, 150, %2, 10, %2, "%1", 6, "_root"
getVariable
push "createTextField"
callMethod
pop
push "%1"
getVariable
push "type", "input"
setMember
push "%1"
getVariable
push "border", true
setMember
push "%1"
getVariable
push "variable", "%3"
setMember
push "%1"
getVariable
push "onChanged", "check"
getVariable
setMember
)")
        .arg(name)
        .arg(y)
        .arg(variable);
}

}  // namespace

QByteArray menuMovie()
{
    SwfWriter swf(200, 200, 12.0, 7);
    swf.tag(DefineShape3, square(1, 40, Qt::blue));
    swf.tag(DefineShape3, square(2, 40, Qt::red));
    for (int i = 0; i < 3; ++i) {
        const uint16_t id = static_cast<uint16_t>(10 + i);
        // 0x08 fires on release over the button. gotoFrame counts from 0, so button 0 leads to
        // frame 1, past the menu.
        swf.tag(DefineButton2, button(id, 1, 2, {{0x08, 0, assembleActions(QStringLiteral("gotoFrame %1\nstop").arg(i + 1))}}));
        swf.tag(PlaceObject2, placeNamed(static_cast<uint16_t>(i + 1), id, QStringLiteral("item%1").arg(i), 10, 10 + 50 * i));
    }
    swf.tag(DoAction, assembleActions("stop"));
    swf.showFrame();
    // Gives the buttons their targets, frames 1 to 3.
    swf.emptyFrames(3);
    return swf.bytes();
}

QByteArray gameMovie()
{
    SwfWriter swf(200, 200, 20.0, 7);
    swf.tag(DefineShape3, square(1, 20, Qt::red));
    // The hero must be a sprite: a bare shape has no onEnterFrame.
    swf.tag(DefineSprite, SwfTagBuilder::sprite(2, {{{PlaceObject2, SwfTagBuilder::placeObject2({.depth = 1, .character = 1})}}}));
    swf.tag(PlaceObject2, placeNamed(1, 2, QStringLiteral("hero"), 0, 100));
    // 39 and 38 are the right and up arrow codes. The if action jumps when its value is true, so
    // each test is inverted with not to skip the step. While right is held, _x goes 0, 10, 20, one
    // step a frame.
    swf.tag(DoAction, assembleActions(R"(
push "hero"
getVariable
push "onEnterFrame"
function () {
push 39, 1, "Key"
getVariable
push "isDown"
callMethod
not
if still
push "this"
getVariable
push "_x", "this"
getVariable
push "_x"
getMember
push 10
add2
setMember
still:
}
setMember
push "keys", 0
initObject
setVariable
push "keys"
getVariable
push "onKeyDown"
function () {
push 0, "Key"
getVariable
push "getCode"
callMethod
push 38
equals2
not
if other
push "hero"
getVariable
push "_y", 0
setMember
other:
}
setMember
push "keys"
getVariable
push 1, "Key"
getVariable
push "addListener"
callMethod
pop
stop
)"));
    swf.showFrame();
    return swf.bytes();
}

QByteArray quizMovie()
{
    // A mismatch in either field jumps to wrong, which ends the function. gotoAndStop counts
    // frames from 1, so its 2 is the frame with index 1.
    const QString check = QStringLiteral(R"(push "check"
function () {
push "capital"
getVariable
push "Paris"
equals2
not
if wrong
push "sum"
getVariable
push "4"
equals2
not
if wrong
push 2, 1, "_root"
getVariable
push "gotoAndStop"
callMethod
pop
wrong:
}
setVariable
)");
    SwfWriter swf(200, 100, 12.0, 7);
    swf.setBackground(255, 255, 255);
    // check must be set first, because the fields read it as they are made.
    swf.tag(DoAction, assembleActions(check + inputField(QStringLiteral("q1"), 10, QStringLiteral("capital"))
                                      + inputField(QStringLiteral("q2"), 50, QStringLiteral("sum")) + QStringLiteral("stop\n")));
    swf.showFrame();
    swf.tag(DoAction, assembleActions(QStringLiteral("stop\n")));
    swf.showFrame();
    return swf.bytes();
}

}  // namespace SwfInteractive
