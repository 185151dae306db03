#pragma once

#include <QString>

// A committed fixture under tests/data (or where ORVEL_TEST_DATA says a copy lies).
inline QString testData(const char* name)
{
    const QString folder = qEnvironmentVariable("ORVEL_TEST_DATA", QStringLiteral(ORVEL_TEST_DATA));
    return folder + QLatin1Char('/') + QString::fromUtf8(name);
}
