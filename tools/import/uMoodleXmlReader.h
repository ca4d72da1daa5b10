#pragma once
// Reads Moodle XML, the question export of Moodle, into an import bank, pictures included.
#include <QByteArray>
#include <QString>

#include "uImportModel.h"

// False with `error` as "file:line: message" when the bytes are no Moodle XML (not well-formed,
// no <quiz>, an answer without text, a file that is not base64); the bank is then left as it was.
bool ReadMoodleXml(const QString &fileName, const QByteArray &bytes, RImportBank &bank, QString &error);
