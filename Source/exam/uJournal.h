#pragma once
// The pupil's journal of results, Journal.htm in the user's data folder: one table row per check,
// put in front of the template's <insert> marker so the rows stand oldest first.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include "uOutcome.h"

class TCourseContent;

// The row of one check, followed by CR LF and the marker, so the marker survives the insertion.
QString JournalRow(int rightCount, qint64 questionTotal, const QString &mark, const QString &date,
                   const QString &timeUsed);
// The date as the user's locale writes it short.
// A machine with no locale chosen (C, POSIX) writes the Russian short date, as the journal's
// course is written; English month names have no place in it.
QString JournalDate(const QDate &date, const QLocale &locale = QLocale::system());
// Every <insert> of the page replaced by the row.
QString InsertJournalRow(const QString &page, const QString &row);

// The user's data folder followed by dir_journal, ending in '/'. The course cannot climb out of
// the data folder: "..", "." and drive or root prefixes of dir_journal are left out.
QString JournalFolder(const QString &dirJournal);
QString JournalFileName(const QString &dirJournal);
bool JournalExists(const QString &dirJournal);

// Adds the row to the journal, starting from the template content\Journal.htm when there is no
// journal yet. Fails with its message when the file cannot be written or another program keeps
// the journal locked for seconds, and without one (the content reports the file) when there is no
// template. The old journal then stays whole.
TOutcome AppendJournal(const TCourseContent &content, const QString &dirJournal, const QString &row);
// Puts the template in place of the journal (the file side of clear_diary); without a template
// the journal stays as it was.
TOutcome ResetJournal(const TCourseContent &content, const QString &dirJournal);
// The lines to show: the journal, or the template from the program folder's disk when there is no
// journal yet; the template's arrow picture is pointed into the program folder. Fails with its
// message when neither can be read.
TOutcome JournalPageLines(const QString &dirJournal, QStringList &lines);
