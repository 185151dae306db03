// SPDX-License-Identifier: GPL-3.0-or-later
// The integer reader: any text; a number it reads reads the same when written.
#include "settings/IntegerText.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const std::optional<qint32> value = readInteger(text)) {
        if (readInteger(QString::number(*value)) != value)
            std::abort();
    }
    return 0;
}
