#pragma once

// Test support: what the process asks the X server about its windows, and the X errors it
// gets, while a capture is alive. Link tessaly_x_requests (x_requests.cpp), which puts a
// counting XGetWindowAttributes in front of libX11's.

#include <QStringList>

namespace tessaly::testing {

/// Counts the window-size queries (XGetWindowAttributes, which OCCT's X window class makes
/// at each size query, a synchronous round trip) on any display, and catches every X error
/// under a strict handler, as a host with its own Xlib error handler has, in place of the
/// one installed (Qt's, which swallows them). One capture at a time.
class XRequests
{
public:
    XRequests();
    ~XRequests();
    XRequests(const XRequests &) = delete;
    XRequests &operator=(const XRequests &) = delete;

    /// Window-size queries made since the capture started or was reset.
    int size_queries() const;
    /// The X errors caught since then, as "error <code>, request <major>.<minor>".
    QStringList errors() const;
    void reset();
};

} // namespace tessaly::testing
