/*
 * Builds a LoadedMovie from raw bytes, choosing the kind by their first bytes and not by the path.
 * A SWF is parsed at once into a root timeline and a dictionary of its own. A picture is only
 * measured here; its pixels come later from a decode function handed to BitmapCharacter, and its
 * root is an empty timeline. fromBytes then adds the address and size for both kinds. A failure is
 * null, with the reason in `why` when the caller passed one.
 */
#include "platform/flash/player/LoadedMovie.h"

#include "platform/flash/swf/BitmapDecoder.h"
#include "platform/flash/swf/CharacterDictionary.h"
#include "platform/flash/swf/SwfParser.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

namespace flash {

namespace {

bool startsWith(const QByteArray& bytes, const char* magic)
{
    return bytes.startsWith(QByteArray(magic));
}

bool isSwf(const QByteArray& bytes)
{
    // The first letter tells how the rest is stored: F plain, C compressed with zlib, Z with LZMA.
    return startsWith(bytes, "FWS") || startsWith(bytes, "CWS") || startsWith(bytes, "ZWS");
}

// The image format Flash 8 loads that `bytes` holds, or null.
const char* pictureFormat(const QByteArray& bytes)
{
    if (startsWith(bytes, "\xFF\xD8\xFF"))
        return "jpeg";
    if (startsWith(bytes, "\x89PNG\r\n\x1A\n"))
        return "png";
    if (startsWith(bytes, "GIF87a") || startsWith(bytes, "GIF89a"))
        return "gif";
    return nullptr;
}

// A root timeline of one frame that shows nothing.
std::shared_ptr<SpriteCharacter> emptyTimeline()
{
    // RunningMovie looks these lists up by the same frame number, so each gets an entry for the
    // one frame, even though it holds nothing.
    auto root = std::make_shared<SpriteCharacter>(0);
    root->timeline.frames.resize(1);
    root->timeline.actions.resize(1);
    root->timeline.initActions.resize(1);
    root->timeline.sounds.resize(1);
    return root;
}

std::shared_ptr<LoadedMovie> movieFrom(const QByteArray& bytes, const QString& path,
                                       const std::shared_ptr<BitmapMemory>& memory, QString* why)
{
    std::shared_ptr<const SwfMovie> movie = ParseSwf(bytes, path);
    // A movie without frames counts as a failure; what the parser noted on the way becomes the
    // reason.
    if (movie->frameCount() == 0) {
        if (why)
            *why = movie->problems.isEmpty() ? QStringLiteral("the movie has no frames") : movie->problems.join(QLatin1String("; "));
        return nullptr;
    }
    auto loaded = std::make_shared<LoadedMovie>();
    auto root = std::make_shared<SpriteCharacter>(0);
    root->timeline = timelineOfFrames(movie->frames, movie->header.version);
    loaded->root = std::move(root);
    // The dictionary takes its share of `movie` before the next line moves the pointer away; in
    // the other order it would receive null.
    loaded->dictionary = std::make_shared<CharacterDictionary>(movie, memory, QStringList{});
    loaded->movie = std::move(movie);
    return loaded;
}

std::shared_ptr<LoadedMovie> pictureFrom(const QByteArray& bytes, const char* format,
                                         const std::shared_ptr<BitmapMemory>& memory, QString* why)
{
    QBuffer probe;
    probe.setData(bytes);
    QImageReader reader(&probe, format);
    const QSize size = reader.size();
    // The product is taken in 64 bits: 65536 by 65536 pixels is 4294967296, which would overflow
    // an int and could slip under the limit.
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxBitmapPixels) {
        if (why)
            *why = QStringLiteral("the picture is damaged or too large");
        return nullptr;
    }
    const QByteArray formatName(format);
    // Captures by value, because it may run after this function has returned. Each call opens its
    // own buffer and reader, so calls share no read position. The captured QByteArray shares its
    // data with `bytes` instead of copying it.
    auto decode = [bytes, formatName, size](QSize wanted) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader decoder(&buffer, formatName.constData());
        if (wanted != size)
            decoder.setScaledSize(wanted);
        // A failed read gives a null image, which stays null through the conversion.
        return decoder.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    auto loaded = std::make_shared<LoadedMovie>();
    loaded->root = emptyTimeline();
    loaded->picture = std::make_shared<BitmapCharacter>(0, size, decode, memory);
    return loaded;
}

}  // namespace

std::shared_ptr<LoadedMovie> LoadedMovie::fromBytes(const QByteArray& bytes, const QString& path,
                                                    const std::shared_ptr<BitmapMemory>& memory, QString* why)
{
    std::shared_ptr<LoadedMovie> loaded;
    if (isSwf(bytes))
        loaded = movieFrom(bytes, path, memory, why);
    else if (const char* format = pictureFormat(bytes))
        loaded = pictureFrom(bytes, format, memory, why);
    else if (why)
        *why = QStringLiteral("neither a movie nor a JPEG, PNG or GIF picture");
    // Filled in for success only; after a failure `loaded` is null and `why` already holds the
    // reason.
    if (loaded) {
        loaded->url = QUrl::fromLocalFile(path).toString();
        loaded->bytes = bytes.size();
    }
    return loaded;
}

}  // namespace flash
