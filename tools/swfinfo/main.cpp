// swfinfo MOVIE: the header, the tags of each frame and the characters of a SWF movie.

#include "platform/flash/swf/SwfParser.h"
#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/swf/SoundTags.h"
#include "platform/flash/swf/TagNames.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

namespace {

// One line on a character, chosen by its kind. Each cast relies on kind naming the actual class,
// so a new kind needs its own case with the matching type. A null pointer is a valid input and
// stands for a character that could not be built.
QString describe(const flash::Character* c)
{
    using Kind = flash::Character::Kind;
    if (!c)
        return QStringLiteral("damaged, drawn as nothing");
    // Coordinates stay in twips, 20 to a pixel, unlike the stage size in main, which is converted.
    auto rect = [](const QRectF& r) {
        return QStringLiteral("bounds %1,%2 .. %3,%4 twips").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
    };
    switch (c->kind) {
    case Kind::Shape: {
        const auto* shape = static_cast<const flash::ShapeCharacter*>(c);
        return QStringLiteral("shape, %1, %2 style groups").arg(rect(shape->bounds)).arg(shape->styles.size());
    }
    case Kind::MorphShape: {
        const auto* morph = static_cast<const flash::MorphShapeCharacter*>(c);
        return QStringLiteral("morph shape, %1 edges").arg(morph->startEdges.size());
    }
    case Kind::Bitmap: {
        const QSize size = static_cast<const flash::BitmapCharacter*>(c)->size();
        return QStringLiteral("bitmap %1x%2").arg(size.width()).arg(size.height());
    }
    case Kind::Font: {
        const auto* font = static_cast<const flash::FontCharacter*>(c);
        return QStringLiteral("font \"%1\", %2 glyphs").arg(font->name).arg(font->glyphs.size());
    }
    case Kind::Text: {
        const auto* text = static_cast<const flash::TextCharacter*>(c);
        return QStringLiteral("text, %1, %2 runs").arg(rect(text->bounds)).arg(text->runs.size());
    }
    case Kind::EditText: {
        const auto* field = static_cast<const flash::EditTextCharacter*>(c);
        // All three texts go into a single arg call, which replaces them in one pass. The field's
        // text comes from the movie, and a "%1" inside it is therefore printed as it is. Only its
        // first 40 characters are shown.
        return QStringLiteral("edit text, %1, %2 \"%3\"")
            .arg(rect(field->bounds), field->usesOutlines ? QStringLiteral("embedded font") : QStringLiteral("device font"),
                 field->text.left(40));
    }
    case Kind::Sprite:
        return QStringLiteral("sprite, %1 frames").arg(static_cast<const flash::SpriteCharacter*>(c)->timeline.frameCount());
    case Kind::Button:
        return QStringLiteral("button, %1 records").arg(static_cast<const flash::ButtonCharacter*>(c)->records.size());
    case Kind::Video: {
        const auto* video = static_cast<const flash::VideoCharacter*>(c);
        return QStringLiteral("video %1x%2, %3, %4 frames")
            .arg(video->size.width())
            .arg(video->size.height())
            .arg(QLatin1String(flash::videoCodecName(video->codec)))
            .arg(video->frames.size());
    }
    }
    // Reached for a kind without a case above; the description is then empty.
    return {};
}

// Keeps the number next to a known name, and falls back to "tag 123" for a code that has none.
QString tagLabel(uint16_t code)
{
    const char* name = flash::tagName(code);
    return name ? QStringLiteral("%1 (%2)").arg(QLatin1String(name)).arg(code) : QStringLiteral("tag %1").arg(code);
}

QString formatLabel(const flash::SoundFormat& f)
{
    return QStringLiteral("%1, %2 Hz, %3").arg(QLatin1String(flash::codecName(f.codec))).arg(f.sampleRate)
        .arg(f.stereo ? QStringLiteral("stereo") : QStringLiteral("mono"));
}

// The codec of a sound or of a stream, after its tag.
QString soundLabel(const flash::SwfTag& tag)
{
    // The result starts with a comma because it is appended to a tag's line. A sound tag whose
    // body cannot be read falls through to the empty text, so its line still shows name and size.
    if (tag.code == flash::TAG_DEFINE_SOUND) {
        if (const auto sound = flash::readDefineSound(tag.body))
            return QStringLiteral(", sound %1: %2, %3 samples").arg(sound->id).arg(formatLabel(sound->format)).arg(sound->sampleCount);
    } else if (tag.code == flash::TAG_SOUND_STREAM_HEAD || tag.code == flash::TAG_SOUND_STREAM_HEAD2) {
        if (const auto head = flash::readSoundStreamHead(tag.body))
            return QStringLiteral(", stream: %1, %2 samples a frame").arg(formatLabel(head->format)).arg(head->samplesPerBlock);
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // Exactly one argument, and none that looks like an option: "-h" prints the usage as well.
    // Status 2 is wrong usage, 1 a path that is not a file.
    if (args.size() != 1 || args.front().startsWith(QLatin1Char('-'))) {
        err << "usage: swfinfo MOVIE\n";
        return 2;
    }
    const QString path = args.front();
    // Also turns away folders, which exist but are not files.
    if (!QFileInfo(path).isFile()) {
        err << "swfinfo: cannot open " << path << "\n";
        return 1;
    }
    const auto movie = flash::ParseSwfFile(path);
    const auto& h = movie->header;
    out << "File: " << path << "\n";
    // The compression letter completes the file signature, so C prints as "CWS".
    out << "Header: " << QLatin1Char(h.compression) << "WS, version " << h.version << ", " << h.fileLength
        << " bytes uncompressed\n";
    // 20 twips make a pixel, so a width of 11000 prints as 550. QRect's right() and bottom() are
    // one less than left + width and top + height; the + 1 restores the edges.
    out << "Stage: " << h.stageTwips.width() / 20.0 << " x " << h.stageTwips.height() / 20.0 << " px (twips "
        << h.stageTwips.left() << "," << h.stageTwips.top() << " .. " << h.stageTwips.right() + 1 << ","
        << h.stageTwips.bottom() + 1 << ")\n";
    out << "Frame rate: " << h.frameRate << " fps\n";
    // Prints the frames found and the declared number side by side, as the two can differ. The
    // loop below runs over the found ones.
    out << "Frames: " << movie->frameCount() << " (header declares " << h.frameCount << ")\n";
    out << "Background: " << movie->backgroundColor.name() << "\n";
    for (int f = 0; f < movie->frameCount(); ++f) {
        const auto& tags = movie->frames[static_cast<size_t>(f)].tags;
        out << "Frame " << f << ":" << (tags.empty() ? " (no tags)" : "") << "\n";
        for (const auto& tag : tags) {
            out << "  " << tagLabel(tag.code) << ", " << tag.body.size() << " bytes";
            // A definition's body starts with its character id, low byte first: 0x34 0x12 is 4660.
            // The size test keeps a truncated body from being read past its end.
            if (flash::CharacterDictionary::isDefinitionTag(tag.code) && tag.body.size() >= 2)
                out << ", character " << (tag.body[0] | (tag.body[1] << 8));
            out << soundLabel(tag) << "\n";
        }
    }
    flash::CharacterDictionary dictionary(movie);
    out << "Characters: " << dictionary.definitions().size() << "\n";
    // The pointer from get() lives until the end of this statement, long enough because describe
    // returns its own string. Each character is looked up with the frame that defines it.
    for (const auto& definition : dictionary.definitions())
        out << "  " << definition.id << ": " << tagLabel(definition.tagCode) << " in frame " << definition.frame << ", "
            << describe(dictionary.get(definition.id, definition.frame).get()) << "\n";
    // Problems met while parsing are listed last and do not change the exit status, so a damaged
    // movie still gives 0.
    for (const QString& problem : movie->problems)
        out << "Problem: " << problem << "\n";
    return 0;
}
