#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace flash::avm1 {

class Interpreter;
class Object;

// The shared objects of one movie (SharedObject.getLocal): each kept as a
// file of its own in a folder of its movie under the player's data folder,
// read when first asked for and written by flush() and when the movie goes.
// The file holds the object's data as JSON with the type of every value
// (numbers, strings, booleans, null, undefined, arrays and plain objects);
// functions and clips are left out, as the Flash Player left them out. A file
// that cannot be read back gives an empty object and is kept beside the new
// one as "<name>.damaged" when the object is next written.
class SharedObjects {
public:
    static constexpr qint64 kMaxBytes = 100 * 1024;  // the Flash Player's default allowance
    static constexpr int kMaxDepth = 64;

    // The shared object named `name` for `scope` (a path of the movie's own:
    // the movie itself, or a folder above it), or null for a name the Flash
    // Player refused or a scope outside the movie's path.
    Object* getLocal(Interpreter& vm, const QString& name, const QString& scope, Object* prototype);
    // Writes `sharedObject`; false (with the reason) when its data is over the
    // allowance or the file cannot be written.
    bool flush(Interpreter& vm, Object* sharedObject, QString* why = nullptr);
    // Empties its data and removes its file.
    void clear(Interpreter& vm, Object* sharedObject);
    // The bytes its data takes when written.
    qint64 size(Interpreter& vm, Object* sharedObject);
    void flushAll(Interpreter& vm);
    void addRoots(std::vector<Object*>& roots) const;

    // The data as written to and read from a file.
    static QByteArray serialise(Interpreter& vm, Object* data);
    // Null when `bytes` are not such data.
    static Object* deserialise(Interpreter& vm, const QByteArray& bytes);

private:
    struct Entry {
        Object* object = nullptr;
        QString file;
        bool damaged = false;  // its file could not be read back, and is still there
    };
    QString fileFor(Interpreter& vm, const QString& name, const QString& scope) const;
    Entry* entryOf(Object* sharedObject);

    std::map<QString, Entry> m_entries;  // by file
};

}  // namespace flash::avm1
