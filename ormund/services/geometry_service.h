#pragma once

#include <ormund/ormund_export.h>

namespace ormund {

/// Interface of an optional geometry back end (import, export, heavy modelling) that a
/// host can hand to the shape registry. The registry keeps it for its owner and calls
/// none of its operations; a back end derives from this class.
class ORMUND_EXPORT GeometryServiceProtocol
{
public:
    virtual ~GeometryServiceProtocol() = default;

protected:
    GeometryServiceProtocol() = default;
    GeometryServiceProtocol(const GeometryServiceProtocol &) = default;
    GeometryServiceProtocol &operator=(const GeometryServiceProtocol &) = default;
};

} // namespace ormund
