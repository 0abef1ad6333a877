#pragma once

#include <ormund/ormund_export.h>

#include <QLoggingCategory>
#include <QString>

#include <exception>
#include <utility>

class Standard_Failure;

namespace ormund {

/// Text and stack of an error caught at an entry point.
struct ErrorReport {
    /// "<type>: <message>" for an OCCT failure, the message of any other error.
    QString text;
    /// The stack OCCT recorded with the failure, or empty.
    QString trace;
};

/// The report of an OCCT failure.
ORMUND_EXPORT ErrorReport report_of(const Standard_Failure &failure);
/// The report of any other exception.
ORMUND_EXPORT ErrorReport report_of(const std::exception &error);

/// @p message followed by the trace on the next lines, when there is one.
ORMUND_EXPORT QString with_trace(const QString &message, const ErrorReport &report);

/// Logs to @p category, as a warning, "Error in <where>: <text>" with the trace.
ORMUND_EXPORT void log_caught(const QLoggingCategory &category, const char *where, const ErrorReport &report) noexcept;

/// Runs @p body; an error it raises goes no further: @p on_error receives its report.
/// Returns whether @p body ran to its end.
template<typename Body, typename OnError>
bool catching(Body &&body, OnError &&on_error) noexcept;

/// Runs @p body; an error it raises is logged to @p category as a warning naming @p where
/// and goes no further. For Qt event handlers, slots, timer callbacks and signal handlers.
/// Returns whether @p body ran to its end.
template<typename Body>
bool guarded(const QLoggingCategory &category, const char *where, Body &&body) noexcept
{
    return catching(std::forward<Body>(body),
                    [&category, where](const ErrorReport &report) { log_caught(category, where, report); });
}

} // namespace ormund

#include <Standard_Failure.hxx>

template<typename Body, typename OnError>
bool ormund::catching(Body &&body, OnError &&on_error) noexcept
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const Standard_Failure &failure) {
        on_error(report_of(failure));
    } catch (const std::exception &error) {
        on_error(report_of(error));
    } catch (...) {
        on_error(ErrorReport{QStringLiteral("unknown error"), {}});
    }
    return false;
}
