/*
 * Turns a line-based text form of Flash (SWF) actions into their bytes, for use as test input.
 * assembleActions splits the source into lines and hands them to one Assembler, whose block method
 * emits an action per line and resolves jumps once its block is complete. Bodies in braces are
 * assembled by calling block again on the same line cursor, so nesting in the text becomes
 * recursion. Anything that cannot be understood goes to fail, which throws std::invalid_argument
 * with the offending text.
 */
#include "tests/support/ActionAssembler.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cstring>
#include <stdexcept>

namespace {

// Actions that take no operand in the text. All codes but that of "call" lie below 0x80; "call"
// therefore gets a length field of zero from action().
const QHash<QString, uint8_t>& simpleActions()
{
    static const QHash<QString, uint8_t> table{
        {"nextFrame", 0x04}, {"prevFrame", 0x05}, {"play", 0x06}, {"stop", 0x07}, {"stopSounds", 0x09}, {"add", 0x0A},
        {"subtract", 0x0B}, {"multiply", 0x0C}, {"divide", 0x0D}, {"equals", 0x0E}, {"less", 0x0F},
        {"and", 0x10}, {"or", 0x11}, {"not", 0x12}, {"stringEquals", 0x13}, {"stringLength", 0x14},
        {"stringExtract", 0x15}, {"pop", 0x17}, {"toInteger", 0x18}, {"getVariable", 0x1C},
        {"setVariable", 0x1D}, {"setTarget2", 0x20}, {"stringAdd", 0x21}, {"getProperty", 0x22},
        {"setProperty", 0x23}, {"cloneSprite", 0x24}, {"removeSprite", 0x25}, {"trace", 0x26},
        {"startDrag", 0x27}, {"endDrag", 0x28},
        {"stringLess", 0x29}, {"throw", 0x2A}, {"castOp", 0x2B}, {"implementsOp", 0x2C},
        {"random", 0x30}, {"charToAscii", 0x32}, {"asciiToChar", 0x33}, {"getTime", 0x34},
        {"delete", 0x3A}, {"delete2", 0x3B}, {"defineLocal", 0x3C}, {"callFunction", 0x3D},
        {"return", 0x3E}, {"modulo", 0x3F}, {"newObject", 0x40}, {"defineLocal2", 0x41},
        {"initArray", 0x42}, {"initObject", 0x43}, {"typeOf", 0x44}, {"targetPath", 0x45},
        {"enumerate", 0x46}, {"add2", 0x47}, {"less2", 0x48}, {"equals2", 0x49}, {"toNumber", 0x4A},
        {"toString", 0x4B}, {"pushDuplicate", 0x4C}, {"stackSwap", 0x4D}, {"getMember", 0x4E},
        {"setMember", 0x4F}, {"increment", 0x50}, {"decrement", 0x51}, {"callMethod", 0x52},
        {"newMethod", 0x53}, {"instanceOf", 0x54}, {"enumerate2", 0x55}, {"bitAnd", 0x60},
        {"bitOr", 0x61}, {"bitXor", 0x62}, {"bitLShift", 0x63}, {"bitRShift", 0x64},
        {"bitURShift", 0x65}, {"strictEquals", 0x66}, {"greater", 0x67}, {"stringGreater", 0x68},
        {"extends", 0x69}, {"call", 0x9E},
    };
    return table;
}

// Low byte first: 0x1234 is written as 34 12. Only the low 16 bits are kept, so a negative value
// comes out in two's complement.
void putU16(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

void putU32(QByteArray& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putString(QByteArray& out, const QString& text)
{
    out.append(text.toUtf8());
    out.append('\0');
}

// Codes from 0x80 up are followed by a 16-bit length and the data, so the data must stay under
// 65536 bytes. For lower codes only the code byte is written and data is ignored.
void action(QByteArray& out, uint8_t code, const QByteArray& data = {})
{
    out.append(static_cast<char>(code));
    if (code >= 0x80) {
        putU16(out, static_cast<int>(data.size()));
        out.append(data);
    }
}

[[noreturn]] void fail(const QString& line)
{
    throw std::invalid_argument(("cannot assemble: " + line).toStdString());
}

// Splits "a, "b, c", 3" at commas outside quotes.
QStringList splitList(const QString& text)
{
    // Quotes stay on the items, because callers use them to tell a string from a bare word. Blank
    // text gives an empty list, as a function without parameters needs, while an empty item
    // between two commas is kept.
    QStringList out;
    QString current;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(',') && !quoted) {
            out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QString unquote(const QString& text)
{
    // The size test stops a single quote character from counting as both the opening and the
    // closing one. There are no escapes: what lies between the outer quotes is taken literally.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('"')) || !text.endsWith(QLatin1Char('"')))
        fail(text);
    return text.mid(1, text.size() - 2);
}

QByteArray pushData(const QString& list)
{
    QByteArray data;
    // Each item becomes a type byte followed by its value. The quote is tested first, so "null" in
    // quotes is pushed as a string and bare null as the null value.
    for (const QString& item : splitList(list)) {
        if (item.startsWith(QLatin1Char('"'))) {
            data.append('\0');
            putString(data, unquote(item));
        } else if (item == QLatin1String("null")) {
            data.append('\2');
        } else if (item == QLatin1String("undefined")) {
            data.append('\3');
        } else if (item.startsWith(QLatin1String("r:"))) {
            data.append('\4');
            data.append(static_cast<char>(item.mid(2).toInt()));
        } else if (item == QLatin1String("true") || item == QLatin1String("false")) {
            data.append('\5');
            data.append(item == QLatin1String("true") ? '\1' : '\0');
        } else if (item.startsWith(QLatin1String("c:"))) {
            // The escape is octal, so this type byte is 8. The index after it is one byte, which
            // limits it to 0 to 255.
            data.append('\10');
            data.append(static_cast<char>(item.mid(2).toInt()));
        } else {
            bool isInt = false;
            // Whole numbers are tried before doubles, so 3 is pushed as an integer and 3.0 as a
            // double. The integer -1 is written as FF FF FF FF.
            const int n = item.toInt(&isInt);
            if (isInt) {
                data.append('\7');
                putU32(data, static_cast<uint32_t>(n));
                continue;
            }
            bool ok = false;
            const double d = item.toDouble(&ok);
            if (!ok)
                fail(item);
            // The bits are copied unchanged, then written with the high half first and each half
            // low byte first. 1.0, whose bits are 3FF00000 00000000, becomes 00 00 F0 3F 00 00 00
            // 00.
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            data.append('\6');
            putU32(data, static_cast<uint32_t>(bits >> 32));
            putU32(data, static_cast<uint32_t>(bits));
        }
    }
    return data;
}

class Assembler {
public:
    explicit Assembler(const QStringList& lines) : m_lines(lines) {}

    // Assembles lines up to a closing "}" (or the end); `closer` gets that line.
    QByteArray block(QString* closer = nullptr)
    {
        // Output, labels and fixups belong to this call, while the line cursor is shared with
        // nested calls. A label is therefore known only inside its own body, and a jump cannot
        // lead into or out of one.
        QByteArray out;
        QHash<QString, int> labels;
        std::vector<std::pair<int, QString>> fixups;  // offset field position, label
        while (m_next < m_lines.size()) {
            // The cursor moves on before the line is handled, so a nested block starts with the
            // line after its header.
            const QString line = m_lines[m_next++].trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1String("//")))
                continue;
            if (line.startsWith(QLatin1Char('}'))) {
                if (closer)
                    *closer = line;
                break;
            }
            // A label stands for the position of the next action emitted. The test for a space
            // keeps lines with operands from being taken for labels.
            if (line.endsWith(QLatin1Char(':')) && !line.contains(QLatin1Char(' '))) {
                labels.insert(line.chopped(1), static_cast<int>(out.size()));
                continue;
            }
            const qsizetype space = line.indexOf(QLatin1Char(' '));
            const QString word = space < 0 ? line : line.left(space);
            const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
            // A plain action followed by an operand, such as "pop 3", matches no branch and ends
            // in fail.
            if (simpleActions().contains(word) && rest.isEmpty()) {
                action(out, simpleActions().value(word));
            } else if (word == QLatin1String("push")) {
                action(out, 0x96, pushData(rest));
            } else if (word == QLatin1String("jump") || word == QLatin1String("if")) {
                QByteArray data;
                putU16(data, 0);
                action(out, word == QLatin1String("jump") ? 0x99 : 0x9D, data);
                // The offset is the last two bytes just written; zero holds the place until the
                // labels are known. For a jump at position 0 the field is at 3, after the code and
                // the length.
                fixups.emplace_back(static_cast<int>(out.size()) - 2, rest);
            } else if (word == QLatin1String("gotoFrame")) {
                QByteArray data;
                putU16(data, rest.toInt());
                action(out, 0x81, data);
            } else if (word == QLatin1String("gotoFrame2")) {
                action(out, 0x9F, QByteArray(1, rest == QLatin1String("play") ? '\1' : '\0'));
            } else if (word == QLatin1String("setTarget") || word == QLatin1String("gotoLabel")) {
                QByteArray data;
                putString(data, unquote(rest));
                action(out, word == QLatin1String("setTarget") ? 0x8B : 0x8C, data);
            } else if (word == QLatin1String("getURL")) {
                QByteArray data;
                for (const QString& item : splitList(rest))
                    putString(data, unquote(item));
                action(out, 0x83, data);
            } else if (word == QLatin1String("getURL2")) {
                // Base 0 lets the operand be written in decimal or with 0x.
                action(out, 0x9A, QByteArray(1, static_cast<char>(rest.toInt(nullptr, 0))));
            } else if (word == QLatin1String("storeRegister")) {
                action(out, 0x87, QByteArray(1, static_cast<char>(rest.toInt())));
            } else if (word == QLatin1String("constants")) {
                const QStringList items = splitList(rest);
                QByteArray data;
                putU16(data, static_cast<int>(items.size()));
                for (const QString& item : items)
                    putString(data, unquote(item));
                action(out, 0x88, data);
            } else if (word == QLatin1String("function")) {
                function(out, rest);
            } else if (word == QLatin1String("function2")) {
                function2(out, rest);
            } else if (word == QLatin1String("with")) {
                // The body comes first because its size goes into the action. It is appended after
                // the action and is not counted in the action's own length, which stays 2.
                const QByteArray body = block();
                QByteArray data;
                putU16(data, static_cast<int>(body.size()));
                action(out, 0x94, data);
                out.append(body);
            } else if (word == QLatin1String("try")) {
                tryBlock(out, rest);
            } else {
                fail(line);
            }
        }
        // Done after the whole block, so that jumps can go forward as well as back.
        for (const auto& [at, label] : fixups) {
            if (!labels.contains(label))
                fail(label);
            // Offsets count from the end of the jump, two bytes after the field starts. With "jump
            // end", "stop" and "end:" the field is at 3 and the label at 6, so the offset is 1. A
            // jump back to its own start gives 0 - 5 = -5, stored as FB FF.
            const int offset = labels.value(label) - (at + 2);
            out[at] = static_cast<char>(offset & 0xFF);
            out[at + 1] = static_cast<char>((offset >> 8) & 0xFF);
        }
        return out;
    }

private:
    // "name(a, b) {"
    void function(QByteArray& out, const QString& header)
    {
        // The name may be empty, which makes an anonymous function. The opening brace has to be on
        // the header line, since the body is read from the next line on.
        static const QRegularExpression form(QStringLiteral(R"(^(\w*)\s*\(([^)]*)\)\s*\{$)"));
        const auto match = form.match(header);
        if (!match.hasMatch())
            fail(header);
        const QStringList params = splitList(match.captured(2));
        const QByteArray body = block();
        QByteArray data;
        putString(data, match.captured(1));
        putU16(data, static_cast<int>(params.size()));
        for (const QString& p : params)
            putString(data, p);
        // The body size closes the header; the body itself follows the action, outside the length
        // that action() writes.
        putU16(data, static_cast<int>(body.size()));
        action(out, 0x9B, data);
        out.append(body);
    }

    // "name regs=3 flags=0x0006 (1:a, 0:b) {"
    void function2(QByteArray& out, const QString& header)
    {
        static const QRegularExpression form(
            QStringLiteral(R"(^(\w*)\s+regs=(\d+)\s+flags=(0x[0-9a-fA-F]+|\d+)\s*\(([^)]*)\)\s*\{$)"));
        const auto match = form.match(header);
        if (!match.hasMatch())
            fail(header);
        const QStringList params = splitList(match.captured(4));
        const QByteArray body = block();
        QByteArray data;
        putString(data, match.captured(1));
        putU16(data, static_cast<int>(params.size()));
        data.append(static_cast<char>(match.captured(2).toInt()));
        putU16(data, match.captured(3).toInt(nullptr, 0));
        for (const QString& p : params) {
            // "1:a" gives the register byte 1 and the name a. Only the outside of the item was
            // trimmed, so a space after the colon would become part of the name.
            const QStringList parts = p.split(QLatin1Char(':'));
            if (parts.size() != 2)
                fail(p);
            data.append(static_cast<char>(parts[0].toInt()));
            putString(data, parts[1]);
        }
        putU16(data, static_cast<int>(body.size()));
        action(out, 0x8E, data);
        out.append(body);
    }

    // "e {" or "r:1 {", then "} catch {", "} finally {", "}"
    void tryBlock(QByteArray& out, const QString& header)
    {
        // Removes the brace: "r:1 {" leaves "r:1", and "e {" leaves "e".
        const QString target = header.chopped(1).trimmed();
        QString closer;
        const QByteArray tryBody = block(&closer);
        QByteArray catchBody, finallyBody;
        bool hasCatch = false, hasFinally = false;
        // The line that closes one body also announces the next: "} catch {" starts the catch
        // body, and a plain "}" ends the loop.
        while (closer.contains(QLatin1String("catch")) || closer.contains(QLatin1String("finally"))) {
            const bool isCatch = closer.contains(QLatin1String("catch"));
            QString next;
            (isCatch ? catchBody : finallyBody) = block(&next);
            (isCatch ? hasCatch : hasFinally) = true;
            closer = next;
        }
        QByteArray data;
        const bool inRegister = target.startsWith(QLatin1String("r:"));
        // A catch into a register without a finally gives 4 + 1 = 5. The flags come from the
        // clauses seen and not from body sizes, so an empty catch still counts.
        data.append(static_cast<char>((inRegister ? 4 : 0) | (hasFinally ? 2 : 0) | (hasCatch ? 1 : 0)));
        // All three sizes are written, zero for an absent clause, and the bodies follow in this
        // same order whatever their order in the text.
        putU16(data, static_cast<int>(tryBody.size()));
        putU16(data, static_cast<int>(catchBody.size()));
        putU16(data, static_cast<int>(finallyBody.size()));
        if (inRegister)
            data.append(static_cast<char>(target.mid(2).toInt()));
        else
            putString(data, target);
        action(out, 0x8F, data);
        out.append(tryBody);
        out.append(catchBody);
        out.append(finallyBody);
    }

    QStringList m_lines;
    // Index of the next line to read. It only moves forward, and nested blocks advance it for the
    // block around them.
    qsizetype m_next = 0;
};

}  // namespace

QByteArray assembleActions(const QString& source)
{
    Assembler assembler(source.split(QLatin1Char('\n')));
    QByteArray out = assembler.block();
    // The zero byte ends the whole action list. It is added here and not in block, so nested
    // bodies do not get one.
    out.append('\0');
    return out;
}
