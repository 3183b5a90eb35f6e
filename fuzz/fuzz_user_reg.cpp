// The user.reg reader on fuzzed files, with a write-back check: what the
// store writes back reads in as the same store, and writes out the same again.

#include "fuzz/FuzzApplication.h"
#include "platform/registry/RegistryFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto store = registry::RegistryFile::parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const QByteArray written = store.serialize();
    const auto reread = registry::RegistryFile::parse(written);
    fuzz::require(reread.skippedLines() == 0, "the store reads back every line it wrote");
    fuzz::require(reread.serialize() == written, "the store writes back what it read");
    return 0;
}
