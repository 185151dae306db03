#pragma once

#include <QString>

// A committed fixture under tests/data.
inline QString TestData(const char* name)
{
    return QStringLiteral(ORVEL_TEST_DATA "/") + QString::fromUtf8(name);
}
