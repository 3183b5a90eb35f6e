/*
 * Turns a shared object's name and scope into a file path, and moves its data between that file
 * and the script heap. getLocal asks fileFor for the path, reads the file through deserialise and
 * records the object in m_entries; the same path later gives the same object. size, flush and
 * clear start from the object and find its record with entryOf, so they work only on objects
 * getLocal made. flush writes what serialise makes, and flushAll does so for the whole map. The
 * `damaged` mark travels with the record, so that an unreadable file is moved aside before it is
 * replaced.
 */
#include "platform/flash/avm1/SharedObjects.h"

#include "platform/flash/avm1/Interpreter.h"
#include "platform/shell/AtomicFile.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

#include <limits>
#include <set>

namespace flash::avm1 {

namespace {

// Written into each file and compared exactly on reading: changing it makes existing files count
// as damaged.
constexpr char kFormat[] = "Korvane SharedObject 1";
constexpr int kMaxNameLength = 200;

const QString kData = QStringLiteral("data");

// The environment's own folder wins. Otherwise XDG_DATA_HOME is used if it is an absolute path,
// and ~/.local/share if it is unset or relative.
QString dataFolder(const MovieEnvironment& environment)
{
    if (!environment.sharedObjectFolder.isEmpty())
        return environment.sharedObjectFolder;
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/Korvane");
}

QString movieFile(const MovieEnvironment& environment)
{
    const QString path = environment.files.moviePath();
    const QString file = QUrl(path).isLocalFile() ? QUrl(path).toLocalFile() : path;
    const QFileInfo info(file);
    // The canonical path resolves symbolic links, so a movie opened through a link finds the same
    // data. It is empty for a file that does not exist, hence the absolute path as a fallback.
    return info.canonicalFilePath().isEmpty() ? info.absoluteFilePath() : info.canonicalFilePath();
}

// Letters, digits and "_-." only: the readable part of a folder or file name.
QString tame(const QString& text)
{
    QString out;
    for (QChar c : text)
        out += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('-')
                       || c == QLatin1Char('.')
                   ? c
                   : QLatin1Char('_');
    // Different texts can end up alike here ("a b" and "a_b" both give "a_b"), so callers add a
    // hash of the full text.
    return out.left(60);
}

// Names as the Flash Player took them: no spaces and none of ~%&\;:"',<>?#, no empty part.
bool isValidName(const QString& name)
{
    static const QRegularExpression kAllowed(QStringLiteral("^[^\\s~%&\\\\;:\"',<>?#]+$"));
    if (name.isEmpty() || name.size() > kMaxNameLength || !kAllowed.match(name).hasMatch())
        return false;
    // An empty part comes from a slash at either end or a doubled one: "a//b" splits into "a", ""
    // and "b".
    for (const QString& part : name.split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String("..") || part == QLatin1String("."))
            return false;
    return true;
}

// ---- JSON with types

QJsonValue toJson(Interpreter& vm, const Value& value, std::set<Object*>& open, int depth);

// Wraps a value with its type, as in {"t":"string","v":"hi"}. A null `value` leaves "v" out, which
// is how undefined and null are written.
QJsonValue typed(const char* type, const QJsonValue& value = QJsonValue())
{
    QJsonObject out{{QStringLiteral("t"), QString::fromLatin1(type)}};
    if (!value.isNull())
        out.insert(QStringLiteral("v"), value);
    return out;
}

QJsonValue objectToJson(Interpreter& vm, Object* object, std::set<Object*>& open, int depth)
{
    // `open` holds the objects on the path from the root to here, so one that contains itself is
    // cut off instead of recursing for ever. The insertion comes last, so an object refused for
    // another reason is not left in the set.
    if (object->isFunction() || object->kind == Object::Kind::Clip || depth >= SharedObjects::kMaxDepth
        || !open.insert(object).second)
        return QJsonValue::Undefined;  // left out
    QJsonValue out;
    if (object->kind == Object::Kind::Array) {
        QJsonArray elements;
        for (const Value& element : object->elements) {
            const QJsonValue json = toJson(vm, element, open, depth + 1);
            // An element that cannot be written becomes undefined instead of vanishing, so the
            // later ones keep their positions. An object's member is simply dropped.
            elements.append(json.isUndefined() ? typed("undefined") : json);
        }
        out = typed("array", elements);
    } else {
        QJsonArray members;  // pairs, in the order the movie made them
        object->forEach([&](const QString& name, Property& property) {
            // A property with a getter has no stored value of its own; it is skipped and the
            // getter is not run.
            if (property.getter)
                return;
            const QJsonValue json = toJson(vm, property.value, open, depth + 1);
            if (!json.isUndefined())
                members.append(QJsonArray{name, json});
        });
        out = typed("object", members);
    }
    // Taken off the path again, so an object reachable by two separate routes is written in full
    // at both. Reading it back gives two objects.
    open.erase(object);
    return out;
}

QJsonValue toJson(Interpreter& vm, const Value& value, std::set<Object*>& open, int depth)
{
    switch (value.type) {
    case Value::Type::Undefined:
        return typed("undefined");
    case Value::Type::Null:
        return typed("null");
    case Value::Type::Boolean:
        return typed("boolean", value.boolean);
    case Value::Type::Number:
        // Numbers are kept as text because JSON has no infinities or NaN; 17 significant digits
        // bring a double back exactly, so 0.1 is written as "0.10000000000000001".
        return typed("number", QString::number(value.number, 'g', 17));
    case Value::Type::String:
        return typed("string", value.string);
    case Value::Type::Object:
        return objectToJson(vm, value.object, open, depth);
    }
    return QJsonValue::Undefined;
}

// Rebuilds one typed value in `out`. A single malformed part at any depth fails the whole reading,
// so the movie does not get half of its data.
bool fromJson(Interpreter& vm, const QJsonValue& json, Value& out, int depth)
{
    // The writer stops objects at depth kMaxDepth, but plain values inside the deepest one sit
    // exactly at that depth, so the limit itself is accepted here.
    if (!json.isObject() || depth > SharedObjects::kMaxDepth)
        return false;
    const QJsonObject object = json.toObject();
    const QString type = object.value(QStringLiteral("t")).toString();
    const QJsonValue v = object.value(QStringLiteral("v"));
    if (type == QLatin1String("undefined")) {
        out = Value();
    } else if (type == QLatin1String("null")) {
        out = Value(static_cast<Object*>(nullptr));
    } else if (type == QLatin1String("boolean") && v.isBool()) {
        out = Value(v.toBool());
    } else if (type == QLatin1String("number") && v.isString()) {
        bool ok = false;
        const double n = v.toString().toDouble(&ok);
        const QString text = v.toString();
        // Text that is neither a number nor an infinity becomes NaN and does not fail the file.
        out = Value(ok ? n : text == QLatin1String("inf") ? std::numeric_limits<double>::infinity()
                          : text == QLatin1String("-inf") ? -std::numeric_limits<double>::infinity()
                                                          : std::numeric_limits<double>::quiet_NaN());
    } else if (type == QLatin1String("string") && v.isString()) {
        out = Value(v.toString());
    } else if (type == QLatin1String("array") && v.isArray()) {
        std::vector<Value> elements;
        for (const QJsonValue& element : v.toArray()) {
            Value item;
            if (!fromJson(vm, element, item, depth + 1))
                return false;
            elements.push_back(item);
        }
        out = Value(vm.newArray(std::move(elements)));
    } else if (type == QLatin1String("object") && v.isArray()) {
        Object* result = vm.newObject();
        for (const QJsonValue& member : v.toArray()) {
            const QJsonArray pair = member.toArray();
            Value item;
            // Each member is a pair of name and value: ["score",{"t":"number","v":"5"}] sets score
            // to 5. Pairs keep the creation order, which the sorted keys of a QJsonObject would
            // lose.
            if (pair.size() != 2 || !pair[0].isString() || !fromJson(vm, pair[1], item, depth + 1))
                return false;
            result->set(pair[0].toString(), item);
        }
        out = Value(result);
    } else {
        return false;
    }
    return true;
}

}  // namespace

QByteArray SharedObjects::serialise(Interpreter& vm, Object* data)
{
    std::set<Object*> open;
    // Null data is written as an object without members.
    const QJsonValue json = data ? objectToJson(vm, data, open, 0) : typed("object", QJsonArray());
    const QJsonObject file{{QStringLiteral("format"), QString::fromLatin1(kFormat)}, {kData, json}};
    return QJsonDocument(file).toJson(QJsonDocument::Compact);
}

Object* SharedObjects::deserialise(Interpreter& vm, const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || document.object().value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        return nullptr;
    Value data;
    // The root must be a plain object, since scripts put named properties on it; a file holding an
    // array or a bare number is refused.
    if (!fromJson(vm, document.object().value(kData), data, 0) || !data.isObject()
        || data.object->kind != Object::Kind::Plain)
        return nullptr;
    return data.object;
}

// Gives the path of the file for a name and scope, or an empty string when shared objects are off,
// the movie has no path, or either argument is refused.
QString SharedObjects::fileFor(Interpreter& vm, const QString& name, const QString& scope) const
{
    const QString movie = movieFile(vm.environment());
    if (!vm.environment().sharedObjects || vm.environment().files.moviePath().isEmpty() || !isValidName(name))
        return {};
    // The scope is the movie itself, or a folder on its path ("/" shares between every movie).
    QString scopePath = movie;
    if (!scope.isEmpty()) {
        const QString folder = QDir::cleanPath(scope.startsWith(QLatin1String("file:")) ? QUrl(scope).toLocalFile() : scope);
        // The closing slashes make whole folder names compare: for /games/abc.swf the scope
        // "/games" passes and "/games/ab" does not. With a slash added to the movie too, its own
        // path also passes.
        const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (!QDir::isAbsolutePath(folder) || !QString(movie + QLatin1Char('/')).startsWith(prefix))
            return {};
        scopePath = folder;
    }
    // Hashing the whole scope path keeps folders apart that share a last name, such as /a/game.swf
    // and /b/game.swf.
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(scopePath.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
    const QString folder = tame(QFileInfo(scopePath).fileName()) + QLatin1Char('-') + hash;
    QString fileName = name;
    // tame then turns "~" into "_", so "a/b" reads "a_b" in the file name; the hash of the
    // untouched name tells it from a real "a_b".
    fileName.replace(QLatin1Char('/'), QLatin1Char('~'));
    return dataFolder(vm.environment()) + QLatin1Char('/') + folder + QLatin1Char('/') + tame(fileName) + QLatin1Char('-')
           + QString::fromLatin1(QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(8))
           + QStringLiteral(".json");
}

Object* SharedObjects::getLocal(Interpreter& vm, const QString& name, const QString& scope, Object* prototype)
{
    const QString file = fileFor(vm, name, scope);
    if (file.isEmpty())
        return nullptr;
    // The live object is returned with any changes not yet flushed; the file is not read again and
    // `prototype` is not used.
    if (auto found = m_entries.find(file); found != m_entries.end())
        return found->second.object;
    Entry entry;
    entry.file = file;
    Object* data = nullptr;
    QFile stored(file);
    if (stored.exists()) {
        // The size is checked first, so an oversized file is never read into memory. It counts as
        // damaged, like one that cannot be opened or parsed.
        if (stored.size() <= kMaxBytes && stored.open(QIODevice::ReadOnly))
            data = deserialise(vm, stored.readAll());
        entry.damaged = !data;
        if (entry.damaged)
            qWarning().noquote() << QStringLiteral("%1: not a shared object this player wrote; the movie starts afresh").arg(file);
    }
    entry.object = vm.heap().make(Object::Kind::Plain, prototype);
    // DONT_DELETE makes Object::remove refuse to take `data` away.
    entry.object->set(kData, Value(data ? data : vm.newObject()), DONT_DELETE);
    m_entries.emplace(file, entry);
    return entry.object;
}

// Searches by identity, since the map is keyed by file. The pointer stays good while other entries
// are added, because std::map does not move its nodes.
SharedObjects::Entry* SharedObjects::entryOf(Object* sharedObject)
{
    for (auto& [file, entry] : m_entries)
        if (entry.object == sharedObject)
            return &entry;
    return nullptr;
}

qint64 SharedObjects::size(Interpreter& vm, Object* sharedObject)
{
    const Property* data = sharedObject ? sharedObject->find(kData) : nullptr;
    if (!entryOf(sharedObject) || !data || !data->value.isObject())
        return 0;
    // Serialises everything on each call; the count includes the format mark and type tags, so it
    // is the figure flush holds against the limit.
    return serialise(vm, data->value.object).size();
}

bool SharedObjects::flush(Interpreter& vm, Object* sharedObject, QString* why)
{
    Entry* entry = entryOf(sharedObject);
    const Property* data = sharedObject ? sharedObject->find(kData) : nullptr;
    if (!entry || !data || !data->value.isObject()) {
        if (why)
            *why = QStringLiteral("not a shared object");
        return false;
    }
    const QByteArray bytes = serialise(vm, data->value.object);
    // Exactly 102400 bytes still pass, matching the limit getLocal reads by, so a file written
    // here is not refused for its size later.
    if (bytes.size() > kMaxBytes) {
        if (why)
            *why = QStringLiteral("the data is larger than a movie may keep (%1 bytes)").arg(kMaxBytes);
        return false;
    }
    if (!QDir().mkpath(QFileInfo(entry->file).absolutePath())) {
        if (why)
            *why = QStringLiteral("cannot make the folder of %1").arg(entry->file);
        return false;
    }
    // Done only once the data fits and the folder exists, so a flush that fails earlier leaves the
    // damaged file in place. An older ".damaged" file goes first because QFile::rename does not
    // overwrite. Clearing the mark keeps the next flush from moving the new file aside.
    if (entry->damaged) {
        const QString aside = entry->file + QStringLiteral(".damaged");
        QFile::remove(aside);
        QFile::rename(entry->file, aside);
        entry->damaged = false;
    }
    return shell::WriteFileAtomically(entry->file, bytes, why);
}

void SharedObjects::clear(Interpreter& vm, Object* sharedObject)
{
    Entry* entry = entryOf(sharedObject);
    if (!entry)
        return;
    // A fresh object replaces the old one, so a script still holding the former `data` no longer
    // changes what is saved.
    sharedObject->set(kData, Value(vm.newObject()), DONT_DELETE);
    // A damaged file is left for flush to move aside.
    if (!entry->damaged)
        QFile::remove(entry->file);
}

void SharedObjects::flushAll(Interpreter& vm)
{
    for (auto& [file, entry] : m_entries) {
        const Property* data = entry.object->find(kData);
        const bool empty = !data || !data->value.isObject() || data->value.object->names().empty();
        // Empty data is still written when a file exists; otherwise the old contents would return
        // at the next run.
        if (empty && !QFile::exists(file))
            continue;  // nothing kept, nothing to write
        QString why;
        // A failure is only logged, so the remaining objects still get written.
        if (!flush(vm, entry.object, &why))
            qWarning().noquote() << QStringLiteral("%1: the shared object was not written: %2").arg(file, why);
    }
}

void SharedObjects::addRoots(std::vector<Object*>& roots) const
{
    // Entries are not taken out of the map, so each shared object stays rooted even when no script
    // refers to it, and flushAll can still write it.
    for (const auto& [file, entry] : m_entries)
        roots.push_back(entry.object);
}

}  // namespace flash::avm1
