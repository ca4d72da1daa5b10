/*
 * Builds a new PDF from chosen pages of another, optionally laying overlay pages over them, and
 * hands a finished PDF to a CUPS queue. The two halves share no state: bytes returned by the first
 * can be passed to the second, and a queue can be asked beforehand whether it accepts PDF.
 * Failures come back as an empty array, false or a result code, with the reason in the optional
 * error string. Builds without CUPS keep the same functions, which then refuse.
 */
#include "uPdfJob.h"

#include <QCoreApplication>
#include <exception>
#include <memory>
#include <set>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#if TUTOR_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Lays the overlay page over the page, above what the page draws, in the page's own coordinates.
void overlayPage(QPDF &target, QPDFPageObjectHelper page, QPDFPageObjectHelper overlay)
{
    // An object belongs to one QPDF document, so the overlay's form is copied into the target
    // before a page there may refer to it.
    QPDFObjectHandle form = target.copyForeignObject(overlay.getFormXObjectForPage());
    QPDFObjectHandle resources = page.getObjectHandle().getKey("/Resources");
    if (!resources.isDictionary()) {
        resources = QPDFObjectHandle::newDictionary();
        page.getObjectHandle().replaceKey("/Resources", resources);
    }
    QPDFObjectHandle forms = resources.getKey("/XObject");
    if (!forms.isDictionary()) {
        forms = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", forms);
    }
    int suffix = 0;
    // The name must be unused in these resources, or an existing entry would be replaced: with
    // /Fx0 taken, the search goes on to /Fx1.
    const std::string name = resources.getUniqueResourceName("/Fx", suffix);
    forms.replaceKey(name, form);
    // This only returns the drawing operators; nothing shows until they are appended to the page
    // below. The form is centred in the trim box and shrunk if too large, but not enlarged.
    const std::string placing = page.placeFormXObject(form, name, page.getTrimBox().getArrayAsRectangle());
    // The page's own drawing is closed off first, so whatever state it leaves does not move the overlay.
    page.addPageContents(QPDFObjectHandle::newStream(&target, "q\n"), true);
    page.addPageContents(QPDFObjectHandle::newStream(&target, "\nQ\n" + placing), false);
}

} // namespace

QByteArray SelectPdfPages(const QByteArray &source, const QList<int> &pages, const QByteArray &overlay, QString *error)
{
    setError(error, {});
    try {
        QPDF input;
        input.setSuppressWarnings(true);
        // QPDF reads from this buffer without copying it, so source must stay unchanged until the
        // output is written.
        input.processMemoryFile("recorded pages", source.constData(), size_t(source.size()));
        std::vector<QPDFPageObjectHelper> inputPages = QPDFPageDocumentHelper(input).getAllPages();

        // Declared outside the block below because copied streams may still draw their data from
        // it when the writer runs.
        QPDF cover;
        std::vector<QPDFPageObjectHelper> coverPages;
        if (!overlay.isEmpty()) {
            cover.setSuppressWarnings(true);
            cover.processMemoryFile("page overlay", overlay.constData(), size_t(overlay.size()));
            coverPages = QPDFPageDocumentHelper(cover).getAllPages();
        }

        QPDF output;
        output.emptyPDF();
        QPDFPageDocumentHelper outputDocument(output);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const int page = pages.at(i);
            // Pages count from 1. One bad number fails the whole call: {2, 5} on a four-page
            // document returns nothing, not page 2 alone.
            if (page < 1 || size_t(page) > inputPages.size()) {
                setError(error, QStringLiteral("page %1 is not in the document of %2 pages").arg(page).arg(inputPages.size()));
                return {};
            }
            // Each chosen page is a copy of its own, so a page chosen twice can carry two overlays.
            QPDFPageObjectHelper copy = inputPages.at(size_t(page - 1)).shallowCopyPage();
            outputDocument.addPage(copy, false);
            // Overlays go by position in the list, not by page number: with pages {3, 3}, the
            // first copy takes overlay page 1 and the second overlay page 2. Chosen pages beyond
            // the last overlay stay plain.
            if (size_t(i) < coverPages.size())
                overlayPage(output, outputDocument.getAllPages().back(), coverPages.at(size_t(i)));
        }
        QPDFWriter writer(output);
        writer.setOutputMemory();
        writer.setCompressStreams(true);
        writer.setStaticID(true); // the same pages give the same bytes
        writer.write();
        const std::shared_ptr<Buffer> bytes = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(bytes->getBuffer()), qsizetype(bytes->getSize()));
    } catch (const std::exception &failure) {
        setError(error, QString::fromLocal8Bit(failure.what()));
        return {};
    }
}

#if TUTOR_HAVE_CUPS

namespace {

// Owns one CUPS destination for a scope; an empty name asks for the default one. It must not be
// copied, since both copies would free the same destination.
struct TDest {
    cups_dest_t *dest = nullptr;
    explicit TDest(const QString &name)
        : dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.isEmpty() ? nullptr : name.toUtf8().constData(), nullptr))
    {
    }
    ~TDest()
    {
        if (dest)
            cupsFreeDests(1, dest);
    }
};

} // namespace

bool QueueTakesPdf(const QString &printerName)
{
    TDest dest(printerName);
    if (!dest.dest)
        return false;
    cups_dinfo_t *info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest.dest);
    if (!info)
        return false;
    const bool pdf = cupsCheckDestSupported(CUPS_HTTP_DEFAULT, dest.dest, info, "document-format", CUPS_FORMAT_PDF) != 0;
    cupsFreeDestInfo(info);
    return pdf;
}

TQueueResult SendPdfToQueue(const QString &printerName, const QString &title, const QByteArray &pdf, int copies,
                            const std::function<bool()> &stop, QString *error)
{
    setError(error, {});
    TDest dest(printerName);
    if (!dest.dest) {
        setError(error, QStringLiteral("no print queue %1").arg(printerName));
        return TQueueResult::Failed;
    }
    // Taken from the destination found, so an empty printerName becomes the default queue's real
    // name.
    const QByteArray queue = dest.dest->name;
    const QByteArray jobTitle = title.isEmpty() ? QByteArrayLiteral("tutor") : title.toUtf8();
    cups_option_t *options = nullptr;
    int optionCount = 0;
    optionCount = cupsAddOption("copies", QByteArray::number(qMax(1, copies)).constData(), optionCount, &options);
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, queue.constData(), jobTitle.constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0) {
        setError(error, QString::fromUtf8(cupsLastErrorString()));
        return TQueueResult::Failed;
    }
    // Once the job exists, every exit short of success calls this, so no unfinished job stays in
    // the queue.
    const auto withdraw = [&] { cupsCancelJob2(CUPS_HTTP_DEFAULT, queue.constData(), job, 0); };
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue.constData(), job, jobTitle.constData(), CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE) {
        setError(error, QString::fromUtf8(cupsLastErrorString()));
        withdraw();
        return TQueueResult::Failed;
    }
    // In parts, so the status window repaints and its Cancel is heard while a large job goes out.
    constexpr qsizetype part = 256 * 1024;
    // A PDF of 614400 bytes goes out as 262144, 262144 and 90112 bytes.
    for (qsizetype at = 0; at < pdf.size(); at += part) {
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData() + at, size_t(qMin(part, pdf.size() - at)))
            != HTTP_STATUS_CONTINUE) {
            // The error text is read before the clean-up calls, which can replace CUPS's last
            // error.
            setError(error, QString::fromUtf8(cupsLastErrorString()));
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            withdraw();
            return TQueueResult::Failed;
        }
        QCoreApplication::processEvents();
        if (stop && stop()) {
            // The open document request is ended first, because the cancel request uses the same
            // default connection.
            cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData());
            withdraw();
            return TQueueResult::Cancelled;
        }
    }
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue.constData()) != IPP_STATUS_OK) {
        setError(error, QString::fromUtf8(cupsLastErrorString()));
        withdraw();
        return TQueueResult::Failed;
    }
    // Sent means the queue has accepted the document, not that it has been printed.
    return TQueueResult::Sent;
}

#else

bool QueueTakesPdf(const QString &)
{
    return false;
}

TQueueResult SendPdfToQueue(const QString &, const QString &, const QByteArray &, int, const std::function<bool()> &,
                            QString *error)
{
    setError(error, QStringLiteral("this build has no print server that takes PDF"));
    return TQueueResult::Failed;
}

#endif
