#pragma once
// The program's messages for a benchmark: a benchmark that shows a message measured something
// else, so it stops there.
#include <QString>

#include "uMessages.h"

class TFatalMessages final : public TMessages {
public:
    void Show(const QString &text, MessageKind) override { qFatal("unexpected message: %s", qPrintable(text)); }
    bool Ask(const QString &text) override
    {
        qFatal("unexpected question: %s", qPrintable(text));
        return false;
    }
};
