/*
 * Reads and writes the key store as text and holds it in memory as an ordered list of keys, each
 * with an ordered list of values. Loading checks the file, joins continued lines and hands each
 * logical line to parseLine, which tracks the key that the following values belong to. Saving
 * prints the list again in the same order, choosing for each value a form that reads back to the
 * same type and bytes. Only keys and values are held, so comments and unreadable lines are not
 * written back.
 */
#include "platform/registry/RegistryFile.h"

#include "platform/shell/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace registry {

namespace {

const QString kHeader = QStringLiteral("REGEDIT4");

// Reads a quoted REGEDIT4 string starting at text[pos] == '"'; on success
// returns the unescaped text and leaves pos after the closing quote.
std::optional<QString> readQuoted(const QString& text, qsizetype& pos)
{
    if (pos >= text.size() || text[pos] != QLatin1Char('"'))
        return std::nullopt;
    QString result;
    for (++pos; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            return result;
        }
        // The backslash is dropped and the next character taken as it is, so an escaped quote does
        // not end the string and \n gives a plain n.
        if (c == QLatin1Char('\\') && pos + 1 < text.size())
            ++pos;
        result.append(text[pos]);
    }
    return std::nullopt;
}

// Turns "01,a,ff" into the bytes 01 0a ff. Empty text is a valid value of no bytes, but an empty
// part, as after a trailing comma, rejects the whole list.
std::optional<QByteArray> readHexBytes(const QString& text)
{
    QByteArray bytes;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return bytes;
    for (const QString& part : trimmed.split(QLatin1Char(','))) {
        bool ok = false;
        const QString digits = part.trimmed();
        const uint byte = digits.toUInt(&ok, 16);
        if (!ok || digits.size() > 2 || byte > 0xFF)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

// The prefix decides the form: a quote for REG_SZ, "dword:" for a number, "hex" for raw bytes of a
// given type. Nothing is returned for other forms or malformed data, and parseLine then counts the
// line as skipped.
std::optional<RegValue> readValueData(const QString& text)
{
    if (text.startsWith(QLatin1Char('"'))) {
        qsizetype pos = 0;
        auto content = readQuoted(text, pos);
        // Only blanks may follow the closing quote.
        if (!content || !text.mid(pos).trimmed().isEmpty())
            return std::nullopt;
        return RegValue::string(*content);
    }
    if (text.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(6).trimmed();
        bool ok = false;
        const uint value = digits.toUInt(&ok, 16);
        // More than eight hex digits would not fit the four bytes of a DWORD.
        if (!ok || digits.isEmpty() || digits.size() > 8)
            return std::nullopt;
        return RegValue::dword(value);
    }
    if (text.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
        uint32_t type = REG_BINARY;
        qsizetype colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        const QString kind = text.left(colon);
        if (kind.size() > 3) {
            if (!kind.startsWith(QLatin1String("hex("), Qt::CaseInsensitive) || !kind.endsWith(QLatin1Char(')')))
                return std::nullopt;
            bool ok = false;
            // The number between the parentheses, in hex: "hex(7)" has 6 characters, so 6 - 5 = 1
            // character from index 4 gives type 7. A plain "hex" stays REG_BINARY.
            type = kind.mid(4, kind.size() - 5).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
        }
        auto bytes = readHexBytes(text.mid(colon + 1));
        if (!bytes)
            return std::nullopt;
        return RegValue{type, *bytes};
    }
    return std::nullopt;
}

QString quoted(const QString& text)
{
    QString escaped = text;
    // Backslashes must be doubled first; the other way round, those added before quotes would be
    // doubled as well. C:\a becomes C:\\a.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("\""), QLatin1String("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString hexList(const QByteArray& data)
{
    QStringList bytes;
    for (char c : data)
        bytes << QStringLiteral("%1").arg(static_cast<uint8_t>(c), 2, 16, QLatin1Char('0'));
    return bytes.join(QLatin1Char(','));
}

// A REG_SZ prints as "text" when that form gives back exactly the same bytes.
bool printableAsText(const RegValue& value)
{
    if (value.type != REG_SZ || !value.data.endsWith('\0'))
        return false;
    const QByteArray body = value.data.chopped(1);
    // A line break would split the value over two lines of the file, and parsing works line by
    // line.
    if (body.contains('\0') || body.contains('\n') || body.contains('\r'))
        return false;
    // Bytes that are not valid UTF-8 decode to replacement characters and fail this comparison, so
    // they are kept as hex instead.
    return QString::fromUtf8(body).toUtf8() == body;
}

// Picks the shortest form that keeps type and bytes: 255 prints as dword:000000ff. A REG_DWORD of
// another size falls through to hex(4), and a REG_EXPAND_SZ goes to hex(2), since quoted text
// would read back as REG_SZ.
QString valueData(const RegValue& value)
{
    if (value.type == REG_DWORD && value.data.size() == 4)
        return QStringLiteral("dword:%1").arg(*value.toDword(), 8, 16, QLatin1Char('0'));
    if (printableAsText(value))
        return quoted(QString::fromUtf8(value.data.chopped(1)));
    if (value.type == REG_BINARY)
        return QStringLiteral("hex:") + hexList(value.data);
    return QStringLiteral("hex(%1):").arg(value.type, 0, 16) + hexList(value.data);
}

// Tells whether a trailing backslash on this line may mean a continuation, which holds only for
// hex data.
bool isHexValueLine(const QString& line)
{
    static const QRegularExpression hexValue(QStringLiteral(R"(=\s*hex(\([0-9a-fA-F]+\))?:)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return hexValue.match(line).hasMatch();
}

// Joins continued lines (a trailing backslash) and drops line-end characters.
QStringList logicalLines(const QString& text)
{
    QStringList lines;
    QString pending;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Continuation lines are usually indented; the blanks must go before the parts are joined.
        if (!pending.isEmpty())
            line = line.trimmed();
        if (line.endsWith(QLatin1Char('\\')) && (!pending.isEmpty() || isHexValueLine(line))) {
            pending += line.chopped(1);
            continue;
        }
        lines << pending + line;
        pending.clear();
    }
    // Text that ends in a continued line still yields what was joined so far.
    if (!pending.isEmpty())
        lines << pending;
    return lines;
}

}  // namespace

RegistryFile RegistryFile::parse(const QByteArray& text)
{
    RegistryFile file;
    // Points into file.m_keys and stays null until the first key header, so values before it are
    // skipped.
    Key* current = nullptr;
    for (const QString& line : logicalLines(QString::fromUtf8(text)))
        file.parseLine(line, current);
    return file;
}

void RegistryFile::parseLine(const QString& rawLine, Key*& current)
{
    const QString line = rawLine.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line == kHeader
        || line.startsWith(QLatin1String("Windows Registry Editor")))
        return;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
        const QString path = line.mid(1, line.size() - 2).trimmed();
        // A header starting with "-" asks for a key's removal; no key is made, and the value lines
        // below it are skipped because current is null.
        if (path.isEmpty() || path.startsWith(QLatin1Char('-'))) {
            current = nullptr;
            if (path.isEmpty())
                ++m_skippedLines;
            return;
        }
        createKey(path);
        // Looked up after createKey, because adding a key can move the vector's elements and leave
        // older pointers dangling.
        current = findKey(path);
        return;
    }
    qsizetype pos = 0;
    std::optional<QString> name;
    if (line.startsWith(QLatin1Char('@'))) {
        // "@" stands for the key's default value, held under the empty name.
        name = QString();
        pos = 1;
    } else {
        name = readQuoted(line, pos);
    }
    // The search starts after the closing quote, so an equals sign inside the name is not taken
    // for the separator.
    const qsizetype equals = line.indexOf(QLatin1Char('='), pos);
    if (!current || !name || equals < 0 || !line.mid(pos, equals - pos).trimmed().isEmpty()) {
        ++m_skippedLines;
        return;
    }
    const QString data = line.mid(equals + 1).trimmed();
    if (data == QLatin1String("-"))
        return;
    auto value = readValueData(data);
    if (!value) {
        ++m_skippedLines;
        return;
    }
    // The key already exists, so setValue adds none and current stays valid for the next line.
    setValue(current->path, *name, *value);
}

QByteArray RegistryFile::serialize() const
{
    QString text = kHeader + QLatin1String("\n\n");
    for (const Key& key : m_keys) {
        text += QLatin1Char('[') + key.path + QLatin1String("]\n");
        for (const auto& [name, value] : key.values)
            text += (name.isEmpty() ? QStringLiteral("@") : quoted(name)) + QLatin1Char('=') + valueData(value) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool RegistryFile::load(const QString& path, QString* error)
{
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, reason);
        return false;
    };
    const QFileInfo info(path);
    // Success with an empty store, so the first save can create the file. The failures below
    // return before *this is assigned and leave the old contents in place.
    if (!info.exists()) {
        *this = RegistryFile();
        return true;
    }
    // Not opened unless it is a regular file: a named pipe would block the player.
    if (info.isDir())
        return fail(QStringLiteral("it is a folder"));
    if (!info.isFile())
        return fail(QStringLiteral("it is not a regular file"));
    const QString tooLarge = QStringLiteral("it is larger than %1 MiB").arg(kMaxBytes / (1024 * 1024));
    if (info.size() > kMaxBytes)
        return fail(tooLarge);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Read up to one byte past the bound: the file may have grown since it was looked at.
    const QByteArray text = file.read(kMaxBytes + 1);
    if (text.size() > kMaxBytes)
        return fail(tooLarge);
    *this = parse(text);
    return true;
}

bool RegistryFile::save(const QString& path, QString* error) const
{
    // The folder must exist first, since the atomic write puts its temporary file beside the
    // target. If it cannot be made, that write fails and fills `error`.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return shell::WriteFileAtomically(path, serialize(), error);
}

// The pointer is valid only until a key is added to m_keys. Null when no path matches.
RegistryFile::Key* RegistryFile::findKey(const QString& key)
{
    for (Key& k : m_keys)
        if (k.path.compare(key, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

const RegistryFile::Key* RegistryFile::findKey(const QString& key) const
{
    // The cast only lets both overloads share one search; nothing is modified.
    return const_cast<RegistryFile*>(this)->findKey(key);
}

bool RegistryFile::hasKey(const QString& key) const
{
    return findKey(key) != nullptr;
}

void RegistryFile::createKey(const QString& key)
{
    // Does nothing for a key that differs only in case, so the first spelling stays.
    if (!findKey(key))
        m_keys.push_back({key, {}});
}

std::optional<RegValue> RegistryFile::value(const QString& key, const QString& name) const
{
    if (const Key* k = findKey(key))
        for (const auto& [valueName, value] : k->values)
            if (valueName.compare(name, Qt::CaseInsensitive) == 0)
                return value;
    return std::nullopt;
}

void RegistryFile::setValue(const QString& key, const QString& name, const RegValue& value)
{
    createKey(key);
    Key* k = findKey(key);
    for (auto& [valueName, existing] : k->values) {
        if (valueName.compare(name, Qt::CaseInsensitive) == 0) {
            // Replaced in place: the value keeps its position and the spelling its name had first.
            existing = value;
            return;
        }
    }
    k->values.emplace_back(name, value);
}

QString userStorePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is treated like an unset one, as it would make the store depend
    // on the working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QLatin1String("/.config");
    return base + QLatin1String("/Korvane/user.reg");
}

}  // namespace registry
