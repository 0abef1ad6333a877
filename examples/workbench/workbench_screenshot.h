#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

/// The window as the screen shows it, natively painted (OpenGL) content included; falls
/// back to the widgets' own painting when the screen cannot be read.
QImage workbench_screenshot(QWidget *window);

/**
 * Tells when a shown window is ready to be shot: its native window is exposed, a pass of
 * the event loop delivered no paint, expose, layout or queued call (the viewers' deferred
 * set-up and first redraws are queued calls), the viewport is bound to its native window
 * and has drawn a frame, and two screen grabs taken one pass apart are equal.
 *
 * Call check() repeatedly with the event loop running between the calls.
 */
class WindowReadiness : public QObject
{
public:
    /// Follows @p window, which the caller shows.
    explicit WindowReadiness(QWidget *window);
    ~WindowReadiness() override;

    WindowReadiness(const WindowReadiness &) = delete;
    WindowReadiness &operator=(const WindowReadiness &) = delete;

    /// Checks the window once; true when it is ready, shot() then holds its picture.
    bool check();
    /// The last screen grab taken by check(); null before the first complete check.
    QImage shot() const { return _shot; }
    /// What kept the last check from being ready, in words.
    QString missing() const { return _missing; }

    /// Runs the event loop until @p window is ready, for at most @p timeout_ms, and
    /// returns its picture; a null image when it did not become ready, with what was
    /// missing in @p missing.
    static QImage wait(QWidget *window, int timeout_ms, QString *missing = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> _window;
    int _work_events = 0; // paints, exposes, layouts and queued calls since the last check
    QImage _shot;
    QString _missing;
};
