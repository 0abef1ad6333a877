// The polyline wire of the viewport's drawing and editing visuals.

#include <tessaly/widgets/solid_viewport_maths_p.h>

#include <BRepLib_MakeEdge.hxx>
#include <BRep_Builder.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pnt.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tessaly::viewport {

namespace {

// Consecutive points closer than this make no segment.
constexpr double DEGENERATE_SEGMENT = 1e-10;

/// The vertices made so far, found by position: a flat open-addressing table, sized once for
/// at most a given number of vertices, from cells of a grid to the vertices in each. Its
/// arrays are kept from one wire to the next, so that a wire rebuilt at each pointer motion
/// allocates nothing beyond its own vertices and edges.
/// A cell is many tolerances wide, and its borders lie halfway between multiples of its
/// width, so a point usually reads its own cell only, and besides it the neighbour across a
/// border it lies within the tolerance of.
class VertexIndex
{
public:
    explicit VertexIndex(int most)
        : _arrays(arrays())
        , _slots(_arrays.slots)
        , _points(_arrays.points)
        , _next(_arrays.next)
        , _vertices(_arrays.vertices)
    {
        const std::size_t count = std::size_t(std::max(most, 1));
        std::size_t size = 2;
        while (size < 2 * count) {
            size *= 2;
        }
        // Arrays left much larger by a longer wire are given back.
        if (_slots.capacity() > 4 * size && _slots.capacity() > KEPT_SLOTS) {
            _arrays = Arrays();
        }
        _slots.assign(size, Slot{});
        _mask = size - 1;
        _points.reserve(count);
        _next.reserve(count);
        _vertices.reserve(count);
    }

    ~VertexIndex()
    {
        _points.clear();
        _next.clear();
        _vertices.clear();
    }

    VertexIndex(const VertexIndex &) = delete;
    VertexIndex &operator=(const VertexIndex &) = delete;

    /// The index of the first vertex made within the tolerance of @p point, or of a new one
    /// there.
    int at(const gp_Pnt &point)
    {
        // Per axis the home cell and, where the point lies within the tolerance of a border,
        // the cell across it; the margin covers the rounding of the scaled coordinate.
        const std::array<double, 3> coords{point.X(), point.Y(), point.Z()};
        Cell home{};
        Cell first{};
        Cell last{};
        for (int axis = 0; axis < 3; ++axis) {
            const double scaled = scaled_of(coords[axis]);
            home[axis] = floor_of(scaled);
            const double floor = double(home[axis]);
            const double margin = TOLERANCE_IN_CELLS * (1.0 + 1e-9) + 4.0 * std::abs(scaled) * 0x1p-52;
            first[axis] = home[axis] - (scaled - floor < margin ? 1 : 0);
            last[axis] = home[axis] + (floor + 1.0 - scaled < margin ? 1 : 0);
        }
        const std::uint64_t home_hash = hash(home);
        const std::size_t home_slot = find(home, home_hash);
        int found = -1;
        const auto search = [&](std::size_t slot) {
            for (int v = _slots[slot].head; v >= 0; v = _next[std::size_t(v)]) {
                if ((found < 0 || v < found) && _points[std::size_t(v)].Distance(point) <= TOLERANCE) {
                    found = v;
                }
            }
        };
        search(home_slot);
        if (first != home || last != home) {
            for (std::int64_t x = first[0]; x <= last[0]; ++x) {
                for (std::int64_t y = first[1]; y <= last[1]; ++y) {
                    for (std::int64_t z = first[2]; z <= last[2]; ++z) {
                        const Cell cell{x, y, z};
                        if (cell != home) {
                            search(find(cell, hash(cell)));
                        }
                    }
                }
            }
        }
        return found >= 0 ? found : add(point, home_slot, home_hash);
    }

    const TopoDS_Vertex &vertex(int index) const { return _vertices[std::size_t(index)]; }

private:
    using Cell = std::array<std::int64_t, 3>;
    struct Slot {
        std::uint32_t check = 0;
        int head = -1;
    };
    struct Arrays {
        std::vector<Slot> slots;
        std::vector<gp_Pnt> points;
        std::vector<int> next;
        std::vector<TopoDS_Vertex> vertices;
    };

    /// The arrays of this thread's index.
    static Arrays &arrays()
    {
        thread_local Arrays kept;
        return kept;
    }

    // Slots kept at most for a shorter wire: those of about 65 000 points.
    static constexpr std::size_t KEPT_SLOTS = std::size_t(1) << 17;

    // Precision::Confusion(), within which OCCT joins two points.
    static constexpr double TOLERANCE = 1e-7;
    // 2^17 cells per unit length: about 76 tolerances wide, and exact to scale by.
    static constexpr double CELLS_PER_UNIT = 0x1p17;
    static constexpr double TOLERANCE_IN_CELLS = TOLERANCE * CELLS_PER_UNIT;
    // Scaled coordinates beyond this share cells at the clamp; the margin there spans whole
    // cells, so both neighbours are read.
    static constexpr double CLAMP = 0x1p53;

    static double scaled_of(double coord) { return std::clamp(coord * CELLS_PER_UNIT + 0.5, -CLAMP, CLAMP); }

    /// The floor of a scaled coordinate, which lies within the clamp.
    static std::int64_t floor_of(double scaled)
    {
        const auto truncated = std::int64_t(scaled);
        return double(truncated) > scaled ? truncated - 1 : truncated;
    }

    static Cell cell_of(const gp_Pnt &point)
    {
        return {floor_of(scaled_of(point.X())), floor_of(scaled_of(point.Y())), floor_of(scaled_of(point.Z()))};
    }

    static std::uint64_t hash(const Cell &cell)
    {
        std::uint64_t h = 0x9e3779b97f4a7c15ULL;
        for (const std::int64_t index : cell) {
            h = (h ^ std::uint64_t(index)) * 0xbf58476d1ce4e5b9ULL;
            h ^= h >> 31;
        }
        return h;
    }

    /// The slot of @p cell, or the empty slot where it would go.
    std::size_t find(const Cell &cell, std::uint64_t h) const
    {
        const auto check = std::uint32_t(h >> 32);
        for (std::size_t i = std::size_t(h) & _mask;; i = (i + 1) & _mask) {
            const Slot &slot = _slots[i];
            if (slot.head < 0 || (slot.check == check && cell_of(_points[std::size_t(slot.head)]) == cell)) {
                return i;
            }
        }
    }

    int add(const gp_Pnt &point, std::size_t slot_index, std::uint64_t h)
    {
        TopoDS_Vertex vertex;
        BRep_Builder().MakeVertex(vertex, point, TOLERANCE);
        const int index = int(_vertices.size());
        _vertices.push_back(vertex);
        _points.push_back(point);
        Slot &slot = _slots[slot_index];
        _next.push_back(slot.head);
        slot.head = index;
        slot.check = std::uint32_t(h >> 32);
        return index;
    }

    Arrays &_arrays;
    std::vector<Slot> &_slots;
    std::vector<gp_Pnt> &_points;
    std::vector<int> &_next;
    std::vector<TopoDS_Vertex> &_vertices;
    std::size_t _mask = 0;
};

} // namespace

std::optional<TopoDS_Shape> polyline_wire(const QList<ormund::Vec3> &points)
{
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    VertexIndex vertices(int(points.size()));
    int first = -1;
    int last = -1;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const ormund::Vec3 &a = points.at(i);
        const ormund::Vec3 &b = points.at(i + 1);
        const gp_Pnt p1(a.x, a.y, a.z);
        const gp_Pnt p2(b.x, b.y, b.z);
        if (p1.Distance(p2) < DEGENERATE_SEGMENT) {
            continue;
        }
        const int start = last < 0 ? vertices.at(p1) : last;
        const int end = vertices.at(p2);
        // Ends that join one vertex give no edge.
        if (end == start) {
            continue;
        }
        BRepLib_MakeEdge edge(vertices.vertex(start), vertices.vertex(end));
        if (!edge.IsDone()) {
            continue;
        }
        builder.Add(wire, edge.Edge());
        if (first < 0) {
            first = start;
        }
        last = end;
    }
    if (first < 0) {
        return std::nullopt;
    }
    // A chain of edges: every vertex but its two ends is met twice.
    wire.Closed(first == last);
    return TopoDS_Shape(wire);
}

} // namespace tessaly::viewport
