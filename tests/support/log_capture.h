#pragma once

// Test support: the messages one logging category writes while a capture is alive, for
// tests that check that nothing, or how much, was logged. Expected lines are better
// declared with QTest::ignoreMessage.

#include <QByteArray>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tessaly::testing {

class LogCapture
{
public:
    /// Captures the messages of the category named @p category; others go on as before.
    explicit LogCapture(const char *category)
    {
        state().category = category;
        state().messages.clear();
        state().previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(state().previous); }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    /// The captured messages, oldest first.
    static const QStringList &messages() { return state().messages; }
    /// Forgets the messages captured so far.
    static void clear() { state().messages.clear(); }

private:
    struct State {
        QByteArray category;
        QStringList messages;
        QtMessageHandler previous = nullptr;
    };

    static State &state()
    {
        static State instance;
        return instance;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && state().category == context.category) {
            state().messages.append(message);
        } else if (state().previous) {
            state().previous(type, context, message);
        }
    }
};

} // namespace tessaly::testing
