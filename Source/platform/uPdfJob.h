#pragma once
// Print jobs made of the recorded PDF itself, so text stays text on paper: the chosen pages with
// what the preview draws over them, and handing such a document to a print queue that takes PDF.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The pages of source (1-based, in the order given); where overlay is not empty, its n-th page is
// laid over the n-th page chosen. Empty on failure, with the reason in error.
QByteArray SelectPdfPages(const QByteArray &source, const QList<int> &pages, const QByteArray &overlay,
                          QString *error = nullptr);

// Whether the queue (the default one when the name is empty) prints PDF documents as they are.
// False where there is no such queue or the system has no print server that speaks PDF.
bool QueueTakesPdf(const QString &printerName);

enum class TQueueResult { Sent, Cancelled, Failed };

// Sends pdf to the queue as one job. Between the parts of the document, events are processed and
// stop is asked; once it answers true the job is withdrawn from the queue.
TQueueResult SendPdfToQueue(const QString &printerName, const QString &title, const QByteArray &pdf, int copies,
                            const std::function<bool()> &stop, QString *error = nullptr);
