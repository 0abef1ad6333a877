/*
 * Turns a caught exception into text plus an optional trace, and writes such reports to a logging
 * category.
 */
#include <ormund/support/error_guard.h>

namespace ormund {

ErrorReport report_of(const Standard_Failure &failure)
{
    // Either pointer may be null; an empty stack later makes with_trace() return the message
    // alone.
    const char *message = failure.GetMessageString();
    const char *stack = failure.GetStackString();
    // Both arguments are substituted in one pass, so a "%1" inside the failure's message stays
    // literal.
    return {QStringLiteral("%1: %2").arg(QString::fromLatin1(failure.DynamicType()->Name()),
                                         QString::fromLocal8Bit(message ? message : "")),
            QString::fromLocal8Bit(stack ? stack : "")};
}

ErrorReport report_of(const std::exception &error)
{
    return {QString::fromLocal8Bit(error.what()), {}};
}

QString with_trace(const QString &message, const ErrorReport &report)
{
    return report.trace.isEmpty() ? message : message + QLatin1Char('\n') + report.trace;
}

void log_caught(const QLoggingCategory &category, const char *where, const ErrorReport &report) noexcept
{
    // Building the text can throw too, and an exception leaving this noexcept function would
    // terminate the program.
    try {
        qCWarning(category).noquote() << with_trace(
            QStringLiteral("Error in %1: %2").arg(QLatin1String(where), report.text), report);
    } catch (...) {
        // Logging itself failed (out of memory): nothing sensible is left to report to.
    }
}

} // namespace ormund
