/*
 * Builds a movie from raw file bytes in stages: check the signature, decode the body, read the
 * stage rectangle and frame rate, then cut the tag stream into frames. Each stage appends to the
 * movie's problem list when it cannot continue, and the movie built so far is returned, so callers
 * get a non-null pointer and judge success by the frames and problems. Tag bodies are copied into
 * the movie, which lets the decoded buffer go once parsing ends.
 */
#include "platform/flash/swf/SwfParser.h"

#include "platform/flash/swf/SwfBitReader.h"
#include "platform/flash/swf/SwfDecompressor.h"

#include <QFile>
#include <QFileInfo>

#include <span>

namespace flash {

namespace {

constexpr size_t kFileHeaderBytes = 8;  // signature, version, file length

std::span<const uint8_t> asBytes(const QByteArray& data)
{
    return {reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())};
}

// The bytes after the 8-byte file header, decoded; empty with a problem when unusable.
std::vector<uint8_t> movieBody(std::span<const uint8_t> file, SwfMovie& movie)
{
    // The declared length counts the decoded file including its 8-byte header, also for compressed
    // files. A declared 1008 therefore asks for 1000 body bytes.
    const size_t declared = movie.header.fileLength;
    if (declared <= kFileHeaderBytes) {
        movie.problems << QStringLiteral("the header declares a file length of %1 bytes").arg(declared);
        return {};
    }
    const size_t expected = declared - kFileHeaderBytes;
    const auto stored = file.subspan(kFileHeaderBytes);

    if (movie.header.compression == 'F') {
        // A plain body cannot grow beyond the bytes at hand, so it needs no size limit here. Bytes
        // past the declared length are dropped, and a short file is cut at its end.
        const size_t usable = std::min(expected, stored.size());
        return {stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(usable)};
    }
    // Checked before decoding, because expected is the ceiling up to which the decoders may grow
    // their output.
    if (expected > kMaxSwfBytes) {
        movie.problems << QStringLiteral("the header declares %1 decompressed bytes, more than the %2 allowed")
                              .arg(declared)
                              .arg(kMaxSwfBytes);
        return {};
    }

    DecodedBody decoded;
    if (movie.header.compression == 'C') {
        decoded = inflateZlib(stored, expected);
    } else {
        // "ZWS": a 32-bit compressed length, then the LZMA properties and data.
        SwfBitReader reader(stored);
        const uint32_t compressedLength = reader.u32();
        if (reader.overrun()) {
            movie.problems << QStringLiteral("the file ends inside the LZMA header");
            return {};
        }
        const auto rest = stored.subspan(4);
        // The stored length leaves out the 5 property bytes, hence the addition. Widening to
        // size_t first keeps a length near the 32-bit maximum from wrapping where size_t has 64
        // bits.
        const size_t available = std::min<size_t>(rest.size(), size_t{compressedLength} + 5);
        decoded = decodeLzma(rest.first(available), expected);
    }
    if (decoded.outcome == DecodedBody::Outcome::Damaged) {
        movie.problems << decoded.problem;
        return {};
    }
    // Truncation is noted but not fatal: the bytes decoded so far go on to the tag reader, which
    // keeps the frames they complete.
    if (decoded.outcome == DecodedBody::Outcome::Truncated)
        movie.problems << decoded.problem;
    // The explicit move is needed because a member of a local is not moved on return by itself;
    // without it the whole body would be copied.
    return std::move(decoded.bytes);
}

bool readMovieHeader(SwfBitReader& reader, SwfMovie& movie)
{
    SwfHeader& header = movie.header;
    // The rectangle starts with a 5-bit field width shared by its four values. At a width of 15 it
    // takes 5 + 60 = 65 bits, so the 16-bit read of the rate skips the 7 bits left in the ninth
    // byte.
    const unsigned bits = reader.ubits(5);
    const int32_t xMin = reader.sbits(bits);
    const int32_t xMax = reader.sbits(bits);
    const int32_t yMin = reader.sbits(bits);
    const int32_t yMax = reader.sbits(bits);
    const uint16_t rate = reader.u16();
    header.frameCount = reader.u16();
    if (reader.overrun()) {
        movie.problems << QStringLiteral("the file ends inside the movie header");
        return false;
    }
    // The rate is 8.8 fixed point: 0x1E00 is 7680, and 7680 / 256 gives 30 frames per second.
    header.frameRate = rate / 256.0;
    if (xMax <= xMin || yMax <= yMin) {
        movie.problems << QStringLiteral("the stage rectangle (%1,%2)-(%3,%4) twips is empty")
                              .arg(xMin)
                              .arg(yMin)
                              .arg(xMax)
                              .arg(yMax);
        return false;
    }
    // Built from a size because QRect treats a second corner as inclusive, which would make it one
    // twip too large. Values have at most 31 bits, so the differences fit in an int.
    header.stageTwips = QRect(QPoint(xMin, yMin), QSize(xMax - xMin, yMax - yMin));
    if (rate == 0) {
        movie.problems << QStringLiteral("the frame rate is 0");
        return false;
    }
    return true;
}

// Splits the tag stream into frames until the End tag, the end of the data or
// the first tag that cannot be read.
class TagStreamReader {
public:
    TagStreamReader(SwfBitReader& reader, SwfMovie& movie) : m_reader(reader), m_movie(movie) {}

    void read()
    {
        size_t tagCount = 0;
        // Both ShowFrame and ordinary tags count towards the limit. Stopping there leaves the
        // frame under construction out of the movie.
        while (readTag()) {
            if (++tagCount == kMaxSwfTags) {
                m_movie.problems << QStringLiteral("more than %1 tags; the rest is ignored").arg(kMaxSwfTags);
                return;
            }
        }
        keepUnfinishedFrame();
    }

private:
    // Returns false at the End tag or when the stream cannot go on.
    bool readTag()
    {
        // Positions count from the start of the decoded file, header included. In a compressed
        // movie they do not match offsets in the file on disk.
        const size_t offset = kFileHeaderBytes + m_reader.position();
        if (m_reader.atEnd()) {
            m_movie.problems << QStringLiteral("the tag stream ends without an End tag");
            return false;
        }
        const uint16_t codeAndLength = m_reader.u16();
        // The upper 10 bits are the code and the lower 6 the length. 0x0243 gives code 9 with 3
        // body bytes; a length field of 63 announces a separate 32-bit length, as in 0x09FF for
        // code 39.
        const uint16_t code = codeAndLength >> 6;
        size_t length = codeAndLength & 0x3F;
        if (length == 0x3F)
            length = m_reader.u32();
        if (m_reader.overrun()) {
            m_movie.problems << QStringLiteral("the file ends inside the header of the tag at byte %1").arg(offset);
            return false;
        }
        // Must come before the read below, since bytes() would shorten the request and a cut-off
        // tag would pass as a whole one.
        if (length > m_reader.remaining()) {
            m_movie.problems << QStringLiteral("tag %1 at byte %2 declares %3 bytes, but only %4 remain")
                                    .arg(code)
                                    .arg(offset)
                                    .arg(length)
                                    .arg(m_reader.remaining());
            return false;
        }
        const auto body = m_reader.bytes(length);
        switch (code) {
        case TAG_END:
            m_sawEnd = true;
            return false;
        case TAG_SHOW_FRAME:
            return finishFrame();
        case TAG_SET_BACKGROUND_COLOR:
            // The first usable colour wins. A body under 3 bytes is passed over, so a later tag
            // can still set it. Either way the tag also stays in its frame.
            if (!m_backgroundSet && body.size() >= 3) {
                m_movie.backgroundColor = QColor(body[0], body[1], body[2]);
                m_backgroundSet = true;
            }
            break;
        default:
            break;
        }
        m_current.tags.push_back(SwfTag{code, {body.begin(), body.end()}});
        return true;
    }

    bool finishFrame()
    {
        // Reached only by a ShowFrame beyond the limit; the tags gathered for that frame are not
        // added.
        if (m_movie.frameCount() == kMaxSwfFrames) {
            m_movie.problems << QStringLiteral("more than %1 frames; the rest is ignored").arg(kMaxSwfFrames);
            return false;
        }
        m_movie.frames.push_back(std::move(m_current));
        // A moved-from frame has no guaranteed contents, so it is reset before the next frame
        // collects tags.
        m_current = {};
        return true;
    }

    // Tags after the last ShowFrame form the last frame when the header counts it.
    void keepUnfinishedFrame()
    {
        // With 10 declared frames and 9 ShowFrame tags, trailing tags become frame 10; with 9
        // declared they are dropped. Requiring the End tag keeps a damaged stream from adding a
        // half-read frame.
        if (m_sawEnd && !m_current.tags.empty() && m_movie.frameCount() < m_movie.header.frameCount)
            m_movie.frames.push_back(std::move(m_current));
    }

    // Both references must outlive this object, which parseMovie uses only as a temporary.
    SwfBitReader& m_reader;
    SwfMovie& m_movie;
    SwfFrame m_current;
    bool m_backgroundSet = false;
    bool m_sawEnd = false;
};

}  // namespace

namespace {

std::shared_ptr<SwfMovie> parseMovie(const QByteArray& fileBytes)
{
    auto movie = std::make_shared<SwfMovie>();
    const auto file = asBytes(fileBytes);
    if (file.size() < kFileHeaderBytes) {
        movie->problems << QStringLiteral("the file is %1 bytes long, too short for a SWF header").arg(file.size());
        return movie;
    }
    const char compression = static_cast<char>(file[0]);
    if ((compression != 'F' && compression != 'C' && compression != 'Z') || file[1] != 'W' || file[2] != 'S') {
        movie->problems << QStringLiteral("not a SWF file (no FWS, CWS or ZWS signature)");
        return movie;
    }
    // Skipping the 3 signature bytes leaves the version byte and the 32-bit length, which together
    // make up the 8 header bytes.
    SwfBitReader fileHeader(file);
    fileHeader.skip(3);
    movie->header.compression = compression;
    movie->header.version = fileHeader.u8();
    movie->header.fileLength = fileHeader.u32();

    // Must stay alive until the tags are read, because the bit reader below only views it.
    const std::vector<uint8_t> body = movieBody(file, *movie);
    if (body.empty()) {
        if (movie->problems.isEmpty())
            movie->problems << QStringLiteral("the movie body is empty");
        return movie;
    }
    SwfBitReader reader(body);
    if (!readMovieHeader(reader, *movie))
        return movie;
    TagStreamReader(reader, *movie).read();
    return movie;
}

}  // namespace

std::shared_ptr<const SwfMovie> ParseSwf(const QByteArray& fileBytes, const QString& sourcePath)
{
    auto movie = parseMovie(fileBytes);
    // Set after parsing, so even a movie with no frames knows its source.
    movie->sourcePath = sourcePath;
    return movie;
}

std::shared_ptr<const SwfMovie> ParseSwfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        auto movie = std::make_shared<SwfMovie>();
        movie->problems << QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return movie;
    }
    // Tested before readAll, so an oversized file is never loaded into memory.
    if (static_cast<size_t>(file.size()) > kMaxSwfBytes) {
        auto movie = std::make_shared<SwfMovie>();
        movie->problems << QStringLiteral("%1 is %2 bytes long, more than the %3 allowed")
                               .arg(path)
                               .arg(file.size())
                               .arg(kMaxSwfBytes);
        return movie;
    }
    auto movie = parseMovie(file.readAll());
    // Stored as an absolute path, so it stays valid if the working directory changes later.
    movie->sourcePath = QFileInfo(path).absoluteFilePath();
    return movie;
}

}  // namespace flash
