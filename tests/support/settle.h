#pragma once

// Test support: bringing the window system and the event loop to rest, so that a test can
// claim that nothing more happens without sleeping past a guessed time.

#include <QGuiApplication>
#include <QTest>
#include <QTimer>

namespace tessaly::testing {

/**
 * Runs what is pending, @p rounds times over: the X server handles every request sent so
 * far and the events it answers with are delivered (QGuiApplication::sync()), then every
 * zero-time timer already started runs. A zero-time timer that one of them starts runs
 * in the next round. Returns false when a round did not come to its end.
 */
inline bool settle(int rounds = 3)
{
    for (int round = 0; round < rounds; ++round) {
        QGuiApplication::sync();
        // Posted after the pending zero-time timers, so it runs after them.
        bool reached = false;
        QTimer::singleShot(0, [&reached] { reached = true; });
        if (!QTest::qWaitFor([&reached] { return reached; }))
            return false;
    }
    return true;
}

} // namespace tessaly::testing
