#include "uMessages.h"

#include <cstdio>

namespace {
MessageSink &currentSink()
{
    static MessageSink sink;
    return sink;
}
} // namespace

void ShowMessage(const QString &text, MessageKind kind)
{
    if (const MessageSink &sink = currentSink()) {
        sink(text, kind);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

MessageSink SetMessageSink(MessageSink sink)
{
    MessageSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}
