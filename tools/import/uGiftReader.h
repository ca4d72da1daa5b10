#pragma once
// Reads GIFT, the plain-text question format of Moodle and other LMSs, into an import bank.
#include <QByteArray>
#include <QString>

#include "uImportModel.h"

// False with `error` as "file:line: message" when the text is no GIFT (a brace left open, an answer
// without text, ...); the bank is then left as it was.
bool ReadGift(const QString &fileName, const QByteArray &bytes, RImportBank &bank, QString &error);
