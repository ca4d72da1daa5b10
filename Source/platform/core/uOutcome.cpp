/*
 * Passes an outcome's success flag through, showing its message on the way.
 */
#include "uOutcome.h"

bool ShowOutcome(const TOutcome &outcome)
{
    if (!outcome.Message.isEmpty())
        ShowMessage(outcome.Message, outcome.Kind);
    return outcome.Ok;
}
