#pragma once
// The option patterns ("<a href=\"$read*%s\">", the answer markup) are filled the way the course
// authors wrote them: each %s takes the next argument in turn and %% stands for a percent sign.
#include <QString>
#include <QStringList>

// Other % sequences stay as written; a %s beyond the arguments becomes empty.
QString FormatText(const QString &pattern, const QStringList &args);
