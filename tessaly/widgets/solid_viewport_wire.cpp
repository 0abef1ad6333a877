// The polyline wire of the viewport's drawing and editing visuals.

#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Precision.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

namespace tessaly::viewport {

namespace {

// Consecutive points closer than this make no segment.
constexpr double DEGENERATE_SEGMENT = 1e-10;

/// The vertices made so far, found by position in a grid of cells twice as wide as the
/// tolerance within which a point joins a vertex: such a vertex lies in the point's cell or,
/// along each axis, in the neighbour on the side of the nearer cell border, so a lookup
/// reads 8 cells.
class VertexGrid
{
public:
    explicit VertexGrid(qsizetype expected) { _cells.reserve(std::size_t(std::max<qsizetype>(expected, 0))); }

    /// The vertex within the tolerance of @p point (the first made), or a new one there.
    TopoDS_Vertex at(const gp_Pnt &point)
    {
        const double tolerance = Precision::Confusion();
        const double scaled[3] = {point.X() / (2.0 * tolerance), point.Y() / (2.0 * tolerance),
                                  point.Z() / (2.0 * tolerance)};
        Cell home;
        Cell step;
        for (int axis = 0; axis < 3; ++axis) {
            home[axis] = std::floor(scaled[axis]);
            step[axis] = scaled[axis] - home[axis] < 0.5 ? -1.0 : 1.0;
        }
        for (int corner = 0; corner < 8; ++corner) {
            const Cell cell{home[0] + ((corner & 1) ? step[0] : 0.0), home[1] + ((corner & 2) ? step[1] : 0.0),
                            home[2] + ((corner & 4) ? step[2] : 0.0)};
            const auto found = _cells.find(cell);
            if (found == _cells.end()) {
                continue;
            }
            for (const TopoDS_Vertex &vertex : found->second) {
                if (BRep_Tool::Pnt(vertex).Distance(point) <= tolerance) {
                    return vertex;
                }
            }
        }
        const TopoDS_Vertex vertex = BRepBuilderAPI_MakeVertex(point).Vertex();
        _cells[home].push_back(vertex);
        return vertex;
    }

private:
    using Cell = std::array<double, 3>;
    struct CellHash {
        std::size_t operator()(const Cell &cell) const
        {
            std::size_t seed = 0;
            for (const double index : cell) {
                seed ^= std::hash<double>()(index) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
            }
            return seed;
        }
    };

    std::unordered_map<Cell, std::vector<TopoDS_Vertex>, CellHash> _cells;
};

} // namespace

std::optional<TopoDS_Shape> polyline_wire(const QList<ormund::Vec3> &points)
{
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    VertexGrid vertices(points.size());
    TopoDS_Vertex last;
    int edges = 0;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const ormund::Vec3 &a = points.at(i);
        const ormund::Vec3 &b = points.at(i + 1);
        const gp_Pnt p1(a.x, a.y, a.z);
        const gp_Pnt p2(b.x, b.y, b.z);
        if (p1.Distance(p2) < DEGENERATE_SEGMENT) {
            continue;
        }
        const TopoDS_Vertex start = last.IsNull() ? vertices.at(p1) : last;
        const TopoDS_Vertex end = vertices.at(p2);
        // Ends that join one vertex give no edge.
        BRepBuilderAPI_MakeEdge edge(start, end);
        if (!edge.IsDone()) {
            continue;
        }
        builder.Add(wire, edge.Edge());
        last = end;
        ++edges;
    }
    if (edges == 0) {
        return std::nullopt;
    }
    wire.Closed(BRep_Tool::IsClosed(wire));
    return TopoDS_Shape(wire);
}

} // namespace tessaly::viewport
