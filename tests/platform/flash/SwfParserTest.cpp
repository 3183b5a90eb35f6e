/*
 * Feeds the parser movies built in memory, whole and damaged, and checks the header, the frames
 * with their tags, and the list of problems. The rule throughout is that parsing returns a movie
 * whatever the input: what can be read is kept and the reason for any loss is listed in
 * `problems`. Damage is made by cutting, overwriting or inserting bytes in a well-formed file, so
 * the offsets used depend on the layout that SwfWriter produces. Tables hold the frame count rules
 * and the kinds of damage, and a further test cuts a movie at every length.
 */
#include "platform/flash/swf/SwfParser.h"

#include "tests/support/SwfTagBuilder.h"
#include "tests/support/SwfWriter.h"

#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using flash::ParseSwf;
using Compression = SwfWriter::Compression;

namespace {

using SwfTagBuilder::PlaceObject2;

// A run of 23 characters starting at `seed`, repeated. Different seeds give different bodies, so
// frames can be told apart.
QByteArray filler(int size, char seed = 'a')
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(static_cast<char>(seed + i % 23));
    return bytes;
}

// Five frames, each placing something with a 20-byte tag.
SwfWriter fiveFramesWithTags()
{
    SwfWriter writer(200, 100, 24.0);
    // Each frame takes 24 bytes uncompressed: a 2-byte tag header, 20 bytes of body and a 2-byte
    // ShowFrame. The damage cases below count on this when they work out where to cut.
    for (int i = 0; i < 5; ++i)
        writer.tag(PlaceObject2, filler(20, static_cast<char>('a' + i))).showFrame();
    return writer;
}

// Overwrites four bytes in place, lowest byte first as SWF stores its integers. The tests use it
// on the length fields of the header.
void putU32(QByteArray& file, int offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        file[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

QString problemsOf(const flash::SwfMovie& movie)
{
    return movie.problems.join(QLatin1String("; "));
}

class ParseEachCompression : public testing::TestWithParam<Compression> {};

TEST_P(ParseEachCompression, ReadsHeaderFramesAndBackground)
{
    SwfWriter writer(550, 400, 12.0, 9);
    writer.setBackground(0x33, 0x66, 0x99).emptyFrames(340);
    const auto movie = ParseSwf(writer.bytes(GetParam()));

    EXPECT_TRUE(movie->problems.isEmpty()) << problemsOf(*movie).toStdString();
    // The first letter of the signature names the compression. The lookup works only while the
    // enum keeps the order None, Zlib, Lzma.
    EXPECT_EQ(movie->header.compression, "FCZ"[static_cast<int>(GetParam())]);
    EXPECT_EQ(movie->header.version, 9);
    // 550 x 400 pixels at 20 twips each.
    EXPECT_EQ(movie->header.stageTwips, QRect(0, 0, 11000, 8000));
    EXPECT_DOUBLE_EQ(movie->header.frameRate, 12.0);
    EXPECT_EQ(movie->header.frameCount, 340);
    EXPECT_EQ(movie->frameCount(), 340);
    EXPECT_EQ(movie->backgroundColor, QColor(0x33, 0x66, 0x99));
}

INSTANTIATE_TEST_SUITE_P(Compressions, ParseEachCompression,
                         testing::Values(Compression::None, Compression::Zlib, Compression::Lzma));

TEST(SwfParser, FrameRateIsEightDotEightFixedPoint)
{
    // The rate is stored in steps of 1/256: 29.97 x 256 = 7672.32 is written as 7672 and reads
    // back as 29.96875. The other rates are exact in such steps.
    for (const auto& [written, read] : {std::pair{29.97, 7672 / 256.0}, {0.5, 0.5}, {120.0, 120.0}, {255.0, 255.0}}) {
        SwfWriter writer(10, 10, written);
        writer.emptyFrames(1);
        EXPECT_DOUBLE_EQ(ParseSwf(writer.bytes())->header.frameRate, read) << written;
    }
}

TEST(SwfParser, TagsAreKeptInTheirFramesAndTheFirstBackgroundWins)
{
    SwfWriter writer;
    writer.setBackground(1, 2, 3).tag(PlaceObject2, filler(100)).showFrame();
    writer.setBackground(9, 9, 9).showFrame();
    const auto movie = ParseSwf(writer.bytes());

    ASSERT_EQ(movie->frameCount(), 2);
    // The background tag and the placement. ShowFrame ends the frame and is not kept among its
    // tags.
    ASSERT_EQ(movie->frames[0].tags.size(), 2u);
    EXPECT_EQ(movie->frames[0].tags[1].code, PlaceObject2);
    const QByteArray body = filler(100);
    // A body of 100 bytes does not fit the short tag header, whose length stops at 62, so this
    // also covers the long form.
    EXPECT_EQ(movie->frames[0].tags[1].body, std::vector<uint8_t>(body.begin(), body.end()));
    EXPECT_EQ(movie->backgroundColor, QColor(1, 2, 3));
}

TEST(SwfParser, MovieWithoutBackgroundTagIsWhite)
{
    SwfWriter writer;
    writer.emptyFrames(2);
    EXPECT_EQ(ParseSwf(writer.bytes())->backgroundColor, QColor(Qt::white));
}

// `showFrames` is what the tag stream holds and `declared` what the header says. The two may
// disagree.
struct FrameCountCase {
    const char* name;
    int showFrames;
    int declared;
    bool tagsAfterLastShowFrame;
    int expectedFrames;
};

void PrintTo(const FrameCountCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameCountRule : public testing::TestWithParam<FrameCountCase> {};

TEST_P(FrameCountRule, FramesAreThoseTheTagStreamHolds)
{
    const FrameCountCase& c = GetParam();
    SwfWriter writer;
    writer.emptyFrames(c.showFrames);
    // A tag with no ShowFrame after it leaves an unfinished frame at the end of the stream.
    if (c.tagsAfterLastShowFrame)
        writer.tag(PlaceObject2, filler(8));
    writer.setDeclaredFrameCount(c.declared);
    const auto movie = ParseSwf(writer.bytes());
    EXPECT_EQ(movie->frameCount(), c.expectedFrames);
    EXPECT_EQ(movie->header.frameCount, c.declared);
    EXPECT_TRUE(movie->problems.isEmpty()) << problemsOf(*movie).toStdString();
}

// Finished frames count whatever the header says, so 5 shown against 2 declared gives 5. An
// unfinished last frame counts only if the header leaves room for it: 3 shown of 5 declared gives
// 4, but 3 of 3 stays 3. None of these mismatches is reported as a problem.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameCountRule,
    testing::Values(FrameCountCase{"HeaderAgrees", 340, 340, false, 340},
                    FrameCountCase{"HeaderClaimsMore", 3, 5, false, 3},
                    FrameCountCase{"UnfinishedLastFrameCounted", 3, 5, true, 4},
                    FrameCountCase{"UnfinishedFrameBeyondHeaderDropped", 3, 3, true, 3},
                    FrameCountCase{"HeaderClaimsFewer", 5, 2, false, 5},
                    FrameCountCase{"NoShowFrameAtAll", 0, 1, true, 1},
                    FrameCountCase{"Empty", 0, 0, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    // A function rather than the bytes, so that each file is built when its test runs and not
    // while the table is set up at program start.
    std::function<QByteArray()> file;
    int expectedFrames;
    // A part of the expected message, enough to tell which check reported the problem.
    const char* problemMentions;
};

void PrintTo(const DamageCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, LoadsWhatCanBeReadAndSaysWhy)
{
    const DamageCase& c = GetParam();
    const auto movie = ParseSwf(c.file());
    EXPECT_EQ(movie->frameCount(), c.expectedFrames);
    ASSERT_FALSE(movie->problems.isEmpty());
    EXPECT_TRUE(problemsOf(*movie).contains(QLatin1String(c.problemMentions)))
        << problemsOf(*movie).toStdString();
}

// Takes its own copy of the file, so the caller's bytes stay as they were.
QByteArray withByte(QByteArray file, int offset, char value)
{
    file[offset] = value;
    return file;
}

// The file header takes 8 bytes, and a zlib body starts right after it. An LZMA file has a 4-byte
// compressed length at 8, five bytes of properties from 12 and its data from 17, which is why
// those rows change bytes 12 and 17 and cut at 14.
const DamageCase damageCases[] = {
    {"EmptyFile", [] { return QByteArray(); }, 0, "too short"},
    {"WrongSignature", [] { return withByte(fiveFramesWithTags().bytes(), 0, 'G'); }, 0, "signature"},
    {"PngFile", [] { return QByteArray("\x89PNG\r\n\x1a\n0000000000000000", 24); }, 0, "signature"},
    {"TruncatedFileHeader", [] { return fiveFramesWithTags().bytes().left(6); }, 0, "too short"},
    {"TruncatedMovieHeader", [] { return fiveFramesWithTags().bytes().left(12); }, 0, "movie header"},
    {"TruncatedBodyKeepsWholeFrames",
     [] {
         const QByteArray full = fiveFramesWithTags().bytes();
         const int frameBytes = 2 + 20 + 2;
         // Takes off the 2-byte End tag and two frames of 24 bytes, then puts 10 bytes back: the
         // fourth frame's tag header and 8 of its 20 body bytes. The three frames before it are
         // whole.
         return full.left(full.size() - 2 - 2 * frameBytes + 10);  // inside the fourth frame's tag
     },
     3, "declares 20 bytes"},
    {"TruncatedBetweenTags",
     [] {
         const QByteArray full = fiveFramesWithTags().bytes();
         // Takes off the End tag and exactly one frame, so the cut falls on a tag boundary. No tag
         // is damaged, and the missing End is the thing left to report.
         return full.left(full.size() - 2 - 24);
     },
     4, "without an End tag"},
    {"TagLengthPastTheEnd",
     [] {
         SwfWriter writer = fiveFramesWithTags();
         SwfBitWriter bogus;
         // The low six bits of a tag header hold the length, and 0x3F there means that a 32-bit
         // length follows. The one below is 2147483632 in decimal, the number the message must
         // quote.
         bogus.u16(static_cast<uint16_t>((PlaceObject2 << 6) | 0x3F));
         bogus.u32(0x7FFFFFF0);
         writer.tag(6, {});  // a harmless tag, then the damaged one
         QByteArray file = writer.bytes();
         // Goes in before the 2-byte End tag, since parsing stops at End.
         file.insert(file.size() - 2, bogus.data() + filler(10));
         // The declared length has to grow with the file. Bytes past it are ignored, and the tail
         // of the file would be lost without this.
         putU32(file, 4, static_cast<uint32_t>(file.size()));
         return file;
     },
     5, "declares 2147483632 bytes"},
    {"DamagedZlibHeader", [] { return withByte(fiveFramesWithTags().bytes(Compression::Zlib), 8, 0x7F); }, 0,
     "zlib body is damaged"},
    {"DamagedZlibChecksum",
     [] {
         QByteArray file = fiveFramesWithTags().bytes(Compression::Zlib);
         // The last four bytes of a zlib stream are its checksum. The exclusive or changes the
         // byte whatever its value was. A wrong checksum gives up all frames, unlike a body that
         // is merely cut short.
         return withByte(file, file.size() - 1, static_cast<char>(file.back() ^ 0x55));
     },
     0, "zlib body is damaged"},
    {"TruncatedZlibBody", [] { return fiveFramesWithTags().bytes(Compression::Zlib).left(12); }, 0, "ends after"},
    {"DamagedLzmaProperties", [] { return withByte(fiveFramesWithTags().bytes(Compression::Lzma), 12, '\xFF'); },
     0, "LZMA properties"},
    {"DamagedLzmaData", [] { return withByte(fiveFramesWithTags().bytes(Compression::Lzma), 17, '\xFF'); }, 0,
     "LZMA body is damaged"},
    {"TruncatedLzmaProperties", [] { return fiveFramesWithTags().bytes(Compression::Lzma).left(14); }, 0,
     "LZMA properties"},
    {"FrameRateZero",
     [] {
         // The five frames are well formed, but a movie without a usable rate or, in the next row,
         // a stage with some area is given none.
         SwfWriter writer(200, 100, 0.0);
         writer.emptyFrames(5);
         return writer.bytes();
     },
     0, "frame rate is 0"},
    {"EmptyStage",
     [] {
         SwfWriter writer(0, 100);
         writer.emptyFrames(5);
         return writer.bytes(Compression::Zlib);
     },
     0, "stage rectangle"},
    {"DeclaredLengthTooShort",
     [] {
         QByteArray file = fiveFramesWithTags().bytes();
         // Less than the 8 bytes of the file header itself.
         putU32(file, 4, 3);
         return file;
     },
     0, "file length of 3"},
    {"DeclaredDecompressedSizeGiant",
     [] {
         QByteArray file = fiveFramesWithTags().bytes(Compression::Zlib);
         // For a compressed file this field is the size after decompression. One of nearly 4 GB is
         // turned down, where an uncompressed file with such a length is read as far as its data
         // goes.
         putU32(file, 4, 0xFFFFFFFF);
         return file;
     },
     0, "more than"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile, testing::ValuesIn(damageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SwfParser, TruncatedZlibBodyKeepsTheFramesDecodedBeforeTheCut)
{
    SwfWriter writer(200, 100);
    for (int i = 0; i < 40; ++i)
        writer.tag(PlaceObject2, filler(200, static_cast<char>('A' + i))).showFrame();
    const QByteArray full = writer.bytes(Compression::Zlib);
    // How many frames come out of half the compressed bytes depends on the compressor, so the
    // checks below ask for some but not all of the 40.
    const auto movie = ParseSwf(full.left(full.size() / 2));
    EXPECT_GT(movie->frameCount(), 0);
    EXPECT_LT(movie->frameCount(), 40);
    EXPECT_TRUE(problemsOf(*movie).contains(QLatin1String("zlib body ends after")));
}

TEST(SwfParser, CompressedLengthsBeyondTheDataAreBoundedByIt)
{
    // A ZWS compressed length and an FWS file length far larger than the file.
    QByteArray lzma = fiveFramesWithTags().bytes(Compression::Lzma);
    // In an LZMA file the four bytes at 8 are the compressed length. The decompressed size at 4
    // stays correct, so all five frames are found.
    putU32(lzma, 8, 0xFFFFFFF0);
    EXPECT_EQ(ParseSwf(lzma)->frameCount(), 5);

    QByteArray plain = fiveFramesWithTags().bytes();
    putU32(plain, 4, 0xFFFFFFF0);
    EXPECT_EQ(ParseSwf(plain)->frameCount(), 5);
}

TEST(SwfParser, BytesAfterTheDeclaredLengthAreIgnored)
{
    QByteArray file = fiveFramesWithTags().bytes();
    // The header's length still describes the original file, so the extra bytes lie outside the
    // movie and are not a problem to report.
    file.append(filler(50));
    const auto movie = ParseSwf(file);
    EXPECT_EQ(movie->frameCount(), 5);
    EXPECT_TRUE(movie->problems.isEmpty()) << problemsOf(*movie).toStdString();
}

TEST(SwfParser, EveryTruncationOfEveryCompressionIsHandled)
{
    for (Compression compression : {Compression::None, Compression::Zlib, Compression::Lzma}) {
        const QByteArray full = fiveFramesWithTags().bytes(compression);
        // Starts at an empty file and stops one byte short of the whole one, so each cut loses
        // something.
        for (int size = 0; size < full.size(); ++size) {
            const auto movie = ParseSwf(full.left(size));
            // Cut data must not be read as additional frames.
            EXPECT_LE(movie->frameCount(), 5);
            // Only a lost checksum or end marker leaves the movie whole.
            EXPECT_TRUE(!movie->problems.isEmpty() || movie->frameCount() == 5) << "size " << size;
        }
    }
}

TEST(SwfParser, MissingFileIsAMovieOfNoFrames)
{
    QTemporaryDir dir;
    // A file that cannot be opened still gives a movie object, so callers can read its frame count
    // and problems without a null check.
    const auto movie = flash::ParseSwfFile(dir.filePath(QStringLiteral("absent.swf")));
    EXPECT_EQ(movie->frameCount(), 0);
    EXPECT_TRUE(problemsOf(*movie).contains(QLatin1String("cannot open")));
}

TEST(SwfParser, ReadsAFileFromDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("movie.swf"));
    // Goes through both file paths, the writer's save and the parser's read, with the compression
    // whose header is the longest.
    ASSERT_TRUE(fiveFramesWithTags().save(path, Compression::Lzma));
    EXPECT_EQ(flash::ParseSwfFile(path)->frameCount(), 5);
}

}  // namespace
