#pragma once
// Russian words after a number: "1 вопрос", "2 вопроса", "5 вопросов", and the verb that agrees.
#include <QString>

// The form for `count`: `one` after 1, 21, 101 ...; `few` after 2-4, 22-24 ...; `many` after the
// rest (0, 5-20, 11-14, 25 ...).
QString PluralForm(qint64 count, const QString &one, const QString &few, const QString &many);

// "5 вопросов": the number and its form.
QString CountOf(qint64 count, const QString &one, const QString &few, const QString &many);
