// SPDX-License-Identifier: GPL-3.0-or-later
#include "GainText.h"

#include <QRegularExpression>

#include <cmath>

namespace
{
// No mastering needs more: a value beyond is a broken tag.
constexpr double kMaxGainDb = 60.0;
} // namespace

std::optional<double> gainFromText(const QString& text)
{
    // The anchors make the whole text count: "-6.5 dB" captures "-6.5", while "6.5 dB loud" is
    // refused rather than read in part.
    static const QRegularExpression form(
        QStringLiteral("^\\s*([+-]?(?:\\d+\\.?\\d*|\\.\\d+))\\s*(?:dB)?\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double db = match.captured(1).toDouble();
    // Exactly 60 or -60 still passes. A digit string too long for a double turns into infinity and
    // stops here.
    if (!std::isfinite(db) || std::abs(db) > kMaxGainDb)
        return std::nullopt;
    return db;
}

std::optional<double> peakFromText(const QString& text)
{
    bool ok = false;
    const double peak = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(peak) || peak <= 0.0 || peak > kLargestPeak)
        return std::nullopt;
    return peak;
}
