/*
 * Turns the compressed part of a movie into plain bytes, with one function per format and a common
 * result type. Both decoders run the same loop: grow the output buffer when it is full, let the
 * library fill the free part, then stop on an error, on exhausted input or at the expected size.
 * The library's last status, together with the byte count, then decides between complete,
 * truncated and damaged. Truncated results keep their bytes, damaged ones carry only a message.
 */
#include "platform/flash/swf/SwfDecompressor.h"

#include <algorithm>
#include <cstdlib>
#include <lzma.h>
#include <zlib.h>

namespace flash {

namespace {

constexpr size_t kFirstChunk = 64 * 1024;

// Makes room for more output: doubles the buffer, but never past `limit`.
void growOutput(std::vector<uint8_t>& out, size_t used, size_t limit)
{
    // Called when the buffer is full, so used equals its size. Sizes run 64 KiB, 128 KiB, 256 KiB
    // and so on; the minimum with limit makes the last step land exactly on it.
    const size_t wanted = std::max(kFirstChunk, used * 2);
    out.resize(std::min(wanted, limit));
}

DecodedBody failure(DecodedBody::Outcome outcome, QString problem, std::vector<uint8_t> bytes = {})
{
    DecodedBody result;
    result.outcome = outcome;
    result.problem = std::move(problem);
    result.bytes = std::move(bytes);
    return result;
}

// After the expected bytes are out, the rest of the stream is run through a
// scratch buffer so that a failing checksum still counts as damage.
int finishZlibStream(z_stream& stream)
{
    // The contents are thrown away; only the status matters. Z_STREAM_END means the checksum
    // matched, while a data error is passed back and turns the whole result into Damaged.
    uint8_t scratch[4096];
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = scratch;
        stream.avail_out = sizeof scratch;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_BUF_ERROR || (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0))
            return Z_OK;  // input ended before the checksum: nothing more to check
    }
    return status;
}

}  // namespace

DecodedBody inflateZlib(std::span<const uint8_t> compressed, size_t expectedSize)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return failure(DecodedBody::Outcome::Damaged, QStringLiteral("zlib could not be initialised"));

    std::vector<uint8_t> out;
    stream.next_in = const_cast<Bytef*>(compressed.data());
    // avail_in is a 32-bit count in zlib, so a larger size is capped instead of being wrapped by
    // the cast.
    stream.avail_in = static_cast<uInt>(std::min<size_t>(compressed.size(), UINT32_MAX));
    int status = Z_OK;
    size_t used = 0;
    while (used < expectedSize) {
        if (used == out.size())
            growOutput(out, used, expectedSize);
        // Set again on each pass because growing the vector may have moved its storage.
        stream.next_out = out.data() + used;
        stream.avail_out = static_cast<uInt>(out.size() - used);
        status = inflate(&stream, Z_NO_FLUSH);
        used = out.size() - stream.avail_out;
        if (status != Z_OK)
            break;
        // Spare output room with no input left means inflate has nothing more to give. Without
        // this exit the loop would call it again without progress.
        if (stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_BUF_ERROR;  // every input byte consumed, stream not finished
            break;
        }
    }
    if (used == expectedSize && status == Z_OK)
        status = finishZlibStream(stream);
    // Copied before inflateEnd, while the stream is still in use.
    const QString message = stream.msg ? QString::fromLatin1(stream.msg) : QString();
    inflateEnd(&stream);
    out.resize(used);

    switch (status) {
    case Z_OK:
    // A stream that ends cleanly before expectedSize also counts as Complete, so callers must use
    // the size of bytes and not the size they asked for.
    case Z_STREAM_END:
        return DecodedBody{DecodedBody::Outcome::Complete, std::move(out), {}};
    case Z_BUF_ERROR:
        return failure(DecodedBody::Outcome::Truncated,
                       QStringLiteral("the zlib body ends after %1 of %2 bytes").arg(used).arg(expectedSize),
                       std::move(out));
    default:
        return failure(DecodedBody::Outcome::Damaged,
                       QStringLiteral("the zlib body is damaged (%1)")
                           .arg(message.isEmpty() ? QStringLiteral("error %1").arg(status) : message));
    }
}

DecodedBody decodeLzma(std::span<const uint8_t> propertiesAndData, size_t expectedSize)
{
    constexpr size_t kPropertyBytes = 5;
    if (propertiesAndData.size() < kPropertyBytes)
        return failure(DecodedBody::Outcome::Truncated, QStringLiteral("the LZMA properties are cut off"));

    // liblzma expects the filter chain to end with an LZMA_VLI_UNKNOWN entry. Decoding the
    // properties allocates the options structure, which this function then owns.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, propertiesAndData.data(), kPropertyBytes) != LZMA_OK)
        return failure(DecodedBody::Outcome::Damaged, QStringLiteral("the LZMA properties are invalid"));
    // The dictionary never needs to exceed the output; a damaged property byte
    // must not make the decoder reserve gigabytes.
    auto* options = static_cast<lzma_options_lzma*>(filters[0].options);
    // With 1000 expected bytes the limit is LZMA_DICT_SIZE_MIN, 4096, because liblzma refuses
    // smaller dictionaries. A declared dictionary below the limit is kept as it is.
    const size_t dictionaryLimit = std::max<size_t>(expectedSize, LZMA_DICT_SIZE_MIN);
    options->dict_size = static_cast<uint32_t>(std::min<size_t>(options->dict_size, dictionaryLimit));

    lzma_stream stream = LZMA_STREAM_INIT;
    const lzma_ret init = lzma_raw_decoder(&stream, filters);
    // The initialised decoder no longer needs the options, so they are released here, before the
    // check, on success and failure alike. They came from malloc because no allocator was passed.
    free(filters[0].options);
    if (init != LZMA_OK)
        return failure(DecodedBody::Outcome::Damaged, QStringLiteral("the LZMA decoder refused the properties"));

    const auto data = propertiesAndData.subspan(kPropertyBytes);
    stream.next_in = data.data();
    stream.avail_in = data.size();
    std::vector<uint8_t> out;
    size_t used = 0;
    lzma_ret status = LZMA_OK;
    while (used < expectedSize) {
        if (used == out.size())
            growOutput(out, used, expectedSize);
        stream.next_out = out.data() + used;
        stream.avail_out = out.size() - used;
        // LZMA_FINISH fits from the first call, since the whole input is already in next_in.
        status = lzma_code(&stream, LZMA_FINISH);
        const size_t produced = out.size() - stream.avail_out - used;
        used += produced;
        if (status != LZMA_OK)
            break;
        // liblzma may report LZMA_OK for a first call without progress, so the stall is detected
        // here and reported as truncation.
        if (stream.avail_in == 0 && produced == 0) {
            status = LZMA_BUF_ERROR;
            break;
        }
    }
    lzma_end(&stream);
    out.resize(used);

    // Raw LZMA data may lack an end marker, so reaching the expected size is enough. A stream with
    // a marker may end earlier and is complete too.
    if (used == expectedSize || status == LZMA_STREAM_END)
        return DecodedBody{DecodedBody::Outcome::Complete, std::move(out), {}};
    if (status == LZMA_OK || status == LZMA_BUF_ERROR)
        return failure(DecodedBody::Outcome::Truncated,
                       QStringLiteral("the LZMA body ends after %1 of %2 bytes").arg(used).arg(expectedSize),
                       std::move(out));
    return failure(DecodedBody::Outcome::Damaged, QStringLiteral("the LZMA body is damaged (error %1)").arg(status));
}

}  // namespace flash
