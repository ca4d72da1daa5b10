#pragma once
// Shared pieces of the test programs: recording messages instead of showing them, fixture paths,
// and archives built by the project's own writer.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "uMessages.h"

// Records every message shown and every question asked while it lives; questions get `answer`.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    QStringList texts;
    QStringList questions;
    bool answer = false;
    void clear() { texts.clear(); questions.clear(); }
private:
    MessageSink m_previous;
    QuestionSink m_previousQuestion;
};

QString FixturePath(const QString &name); // under tests/fixtures
QString DemoPath(const QString &name);    // under content/demo

// Writes an archive of (name as stored, content) pairs; names are stored as Windows-1251 bytes.
void WriteTestArchive(const QString &fileName, const QList<QPair<QString, QByteArray>> &files, bool scrambled = false);
// Writes a loose file, creating its folders.
void WriteTestFile(const QString &fileName, const QByteArray &content);
