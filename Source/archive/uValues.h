#pragma once
// Value syntaxes of description and option files, and the small text helpers every parser uses.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <stdexcept>

// The conversion error of malformed numbers, colours and placements. It is not caught below the
// loader of the file, which reports the file, section, key and value.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString &message);
    QString message() const;
};

// The text of any error the loaders and the executor catch: a conversion error's own message, or
// the platform text of another failure.
QString ErrorText(const std::exception &error);

// Strict decimal integer (blanks around it allowed); anything else throws EConvertError.
int StrToInt(const QString &text);
// A place or size of a window or object: StrToInt kept within what a window system takes, so a sum
// or difference of two such values cannot overflow.
inline constexpr int kLargestCoordinate = 16777215; // QWIDGETSIZE_MAX
// The largest side a window or object is given: wider than any screen, yet small enough that
// the picture a window or a style paints it into fits in memory (at 16,777,215 pixels one row of
// text needs gigabytes).
inline constexpr int kLargestSide = 16384;
int StrToCoord(const QString &text);

bool ParseBool(const QString &text, bool defaultValue);

// Colour in the platform's order: low byte red, then green, then blue; from 0x80000000 upwards
// a system colour. Throws EConvertError for text that is no colour.
using TColor = quint32;
TColor ParseColor(const QString &text);
bool IsSystemColor(TColor color);

QString StarField(const QString &text, int n);
QString SplitFirst(QString &text, const QString &sep);
QString ShortenText(const QString &text, int n);
// The Russian form a word takes after `count`: `one` after 1, 21, 101 ...; `few` after 2-4, 22-24 ...;
// `many` after the rest (0, 5-20, 11-14, 25 ...). Verbs agree the same way ("перенесён", "перенесены").
QString PluralForm(qint64 count, const QString &one, const QString &few, const QString &many);
// A count with its noun in the Russian form the number takes: (1, "файл", "файла", "файлов") gives
// "1 файл", 3 gives "3 файла", 11 and 25 give "11 файлов" and "25 файлов".
QString CountOf(qint64 n, const char *one, const char *few, const char *many);
QString CountOf(qint64 n, const QString &one, const QString &few, const QString &many);
// A progress bar of the caller follows the walk when given.
class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    virtual void setPosition(int position) = 0;
};
int FindInList(const QStringList &list, const QString &text, int start, TProgressSink *bar, bool prefixOnly);
