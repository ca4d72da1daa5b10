#pragma once
// The label patterns of the print preview ("Страница %d из %d", "%.0f") are filled as course
// authors wrote them, printf-style: %d, %u, %f, %g, %e, %s with width and precision, %% a percent.
#include <QList>
#include <QString>
#include <QVariant>

// Each conversion takes the next argument; one past the arguments stays as written. A number
// given to %d is rounded, so a scale pattern written with %d still shows a number.
QString FormatPattern(const QString &pattern, const QList<QVariant> &args);
