// libFuzzer target for the RTF reader: any input must read without a crash,
// a hang or undefined behaviour, and what it reads must write and read again.
// Built and run by scripts/fuzz-rtf (not part of the test suite).
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtfwriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument doc;
    const rh::richtext::RtfReadResult r = rh::richtext::readRtf(input, doc);
    if (r.usable()) {
        const QByteArray again = rh::richtext::writeRtf(doc);
        QTextDocument second;
        const rh::richtext::RtfReadResult r2 = rh::richtext::readRtf(again, second);
        // Our own output is always complete RTF.
        if (r2.status != rh::richtext::RtfReadResult::Status::Ok)
            abort();
    }
    return 0;
}
