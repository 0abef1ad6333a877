/*
 * Supplies the shared blend prompt cases with what is particular to rounding corners: the shapes,
 * the points to pick, the texts and the expected outcomes. The constructor passes these facts,
 * with pointers to the members the cases have to reach, to the base class, and the class declares
 * no test slot of its own.
 */
#include "blend_prompt_cases.h"

#include <tessaly/widgets/vertex_blend_prompt.h>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>

using ormund::SelectionMode;
using tessaly::VertexBlendPrompt;

using VertexCases = blend_test::BlendPromptCasesFor<VertexBlendPrompt, ormund::CornerRoundProperties>;

namespace {

// A planar rectangle face in the XY plane from (@p x, 0) with sides of 10.
TopoDS_Shape rectangle(double x)
{
    // The last argument closes the outline with the fourth side; an open wire could not bound the
    // face made from it.
    BRepBuilderAPI_MakePolygon polygon(gp_Pnt(x, 0, 0), gp_Pnt(x + 10, 0, 0), gp_Pnt(x + 10, 10, 0), gp_Pnt(x, 10, 0),
                                       Standard_True);
    return BRepBuilderAPI_MakeFace(polygon.Wire(), Standard_True).Shape();
}

} // namespace

class TestVertexBlendPrompt : public VertexCases
{
    Q_OBJECT

public:
    // facts() runs before the base class is constructed, which is possible because it is static
    // and uses no member.
    TestVertexBlendPrompt()
        : VertexCases(facts(),
                      {&VertexBlendPrompt::vertex_status_label, &VertexBlendPrompt::refresh_vertex_count,
                       &ormund::CornerRoundProperties::corner_radius, &ormund::CornerRoundProperties::vertex_indices})
    {
    }

private:
    // Two rectangles side by side; the base rectangle at the origin.
    static blend_test::PromptFacts facts()
    {
        blend_test::PromptFacts facts;
        facts.base = rectangle(0.0);
        // The base spans x from 0 to 10 and this one from 20 to 30, so they share no corner.
        facts.other = rectangle(20.0);
        // Corners of the base rectangle, then one of the other rectangle.
        facts.pick_points = {gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0), gp_Pnt(10, 10, 0), gp_Pnt(0, 10, 0), gp_Pnt(30, 10, 0)};
        facts.face_point = gp_Pnt(5.0, 5.0, 0.0);
        facts.index_at = &blend_test::vertex_index_at;
        facts.pick_mode = SelectionMode::VERTEX;
        facts.foreign_mode = SelectionMode::EDGE;

        facts.title = QStringLiteral("Apply Corner Round");
        facts.radius_label = QStringLiteral("Corner Radius:");
        facts.group_title = QStringLiteral("Vertex Selection");
        facts.status_initial = QStringLiteral("0 vertices selected — click corners in the 3D viewer");
        facts.tip = QStringLiteral("Tip: click a corner vertex to select it. Hold Ctrl/Shift to "
                                   "select multiple. Leave empty to round all corners.");
        facts.no_service_warning = "No corner round record built: the selection service is gone";

        // The numbers in braces are positions in pick_points. Position 4 is on the other rectangle
        // and still counts in the status text, so {1, 4} reads as 2.
        facts.count_rows = {
            {"none", {}, QStringLiteral("0 vertices selected — will round all corners")},
            {"one", {0}, QStringLiteral("1 vertex/vertices selected")},
            {"three", {0, 1, 2}, QStringLiteral("3 vertex/vertices selected")},
            {"counts other shapes too", {1, 4}, QStringLiteral("2 vertex/vertices selected")},
        };
        // The same positions, then the radius to type, the radius expected and whether the return
        // key accepts. An empty text leaves the radius at 1.0. Here position 4 is dropped, unlike
        // in the count.
        facts.accept_rows = {
            {"nothing selected, radius untouched", {}, QString(), 1.0, false},
            {"three corners", {2, 0, 3}, QStringLiteral("2.5"), 2.5, false},
            {"other shape's corner left out", {4, 1}, QString(), 1.0, false},
            {"radius to two decimals", {0}, QStringLiteral("3.14159"), 3.14, false},
            {"return key", {1}, QStringLiteral("7.25"), 7.25, true},
        };
        return facts;
    }
};

QTEST_MAIN(TestVertexBlendPrompt)
#include "test_vertex_blend_prompt.moc"
