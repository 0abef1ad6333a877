/*
 * Counts XGetWindowAttributes calls and collects X protocol errors while an XRequests object
 * lives. The wrapper below counts each call and forwards it to libX11; the error handler is
 * swapped in by the constructor and out by the destructor. All state is file-wide, so objects must
 * not overlap.
 */
#include <support/x_requests.h>

#include <X11/Xlib.h>

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> size_queries{0};
std::mutex errors_mutex;
QStringList caught_errors;
XErrorHandler previous_handler = nullptr;

int strict_handler(Display *, XErrorEvent *event)
{
    const std::lock_guard lock(errors_mutex);
    caught_errors.append(QStringLiteral("error %1, request %2.%3")
                             .arg(int(event->error_code))
                             .arg(int(event->request_code))
                             .arg(int(event->minor_code)));
    // Returning lets the process go on; Xlib's default handler would exit.
    return 0;
}

} // namespace

// Found before libX11's, since the test executable exports it.
extern "C" Status XGetWindowAttributes(Display *display, Window window, XWindowAttributes *attributes)
{
    using Real = Status (*)(Display *, Window, XWindowAttributes *);
    // RTLD_NEXT skips this definition; calling the function by name would recurse.
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "XGetWindowAttributes"));
    ++size_queries;
    return real(display, window, attributes);
}

namespace tessaly::testing {

XRequests::XRequests()
{
    reset();
    previous_handler = XSetErrorHandler(&strict_handler);
}

XRequests::~XRequests()
{
    XSetErrorHandler(previous_handler);
}

int XRequests::size_queries() const
{
    // Without the :: the name would mean this method.
    return ::size_queries;
}

QStringList XRequests::errors() const
{
    const std::lock_guard lock(errors_mutex);
    return caught_errors;
}

void XRequests::reset()
{
    ::size_queries = 0;
    const std::lock_guard lock(errors_mutex);
    caught_errors.clear();
}

} // namespace tessaly::testing
