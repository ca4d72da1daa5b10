#pragma once
// Shared pieces of the test programs: recording messages instead of showing them, fixture paths,
// and archives built by the project's own writer.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "uCourseContent.h"
#include "uCourseMessages.h"
#include "uMessages.h"

// The program's messages while it lives: records every message shown and every question asked;
// questions get `answer`.
class MessageCapture final : public TMessages {
public:
    QStringList texts;
    QStringList questions;
    bool answer = false;
    void clear() { texts.clear(); questions.clear(); }

    void Show(const QString &text, MessageKind) override { texts << text; }
    bool Ask(const QString &text) override
    {
        questions << text;
        return answer;
    }

private:
    TMessagesInUse m_inUse{*this};
};

// A course's content as a test reads it: what it cannot find is shown, as the program shows it.
class TTestCourse : public TCourseContent {
public:
    TTestCourse() { ShowContentReports(*this); }
};

QString FixturePath(const QString &name); // under tests/fixtures
QString DemoPath(const QString &name);    // under content/demo

// Writes an archive of (name as stored, content) pairs; names are stored as Windows-1251 bytes.
void WriteTestArchive(const QString &fileName, const QList<QPair<QString, QByteArray>> &files, bool scrambled = false);
// Writes a loose file, creating its folders.
void WriteTestFile(const QString &fileName, const QByteArray &content);

// The program of the build, run as an author runs it on a machine without a display (no DISPLAY,
// WAYLAND_DISPLAY or QT_QPA_PLATFORM); exit code -1 when it crashed or did not end in a minute.
struct TProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};
TProgramRun RunWindowlessTutor(const QStringList &arguments);
