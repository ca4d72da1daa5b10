#pragma once
// What a step that can fail reports instead of showing it: whether it was done and, if not, the
// message for the user. Logic without windows returns outcomes; the screens show them.
#include <QString>

#include "uMessages.h"

struct TOutcome {
    bool Ok = true;
    // Empty when the failure was reported already, as the archive reports a file it cannot find.
    QString Message;
    MessageKind Kind = MessageKind::Error;

    explicit operator bool() const { return Ok; }
    static TOutcome Failed(const QString &message = {}, MessageKind kind = MessageKind::Error)
    {
        return {false, message, kind};
    }
};

// Shows the outcome's message, if it has one; answers whether the step was done.
bool ShowOutcome(const TOutcome &outcome);
