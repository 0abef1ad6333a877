/*
 * Runs the shared blend prompt cases against EdgeBlendPrompt and adds only data. The constructor
 * hands the base class one filled PromptFacts and four member pointers, two into the prompt and
 * two into FilletProperties. The index lists in the count and accept rows refer to positions in
 * pick_points, so the order of those points must not change.
 */
#include "blend_prompt_cases.h"

#include <tessaly/widgets/edge_blend_prompt.h>

#include <BRepPrimAPI_MakeBox.hxx>

using ormund::SelectionMode;
using tessaly::EdgeBlendPrompt;

using EdgeCases = blend_test::BlendPromptCasesFor<EdgeBlendPrompt, ormund::FilletProperties>;

class TestEdgeBlendPrompt : public EdgeCases
{
    Q_OBJECT

public:
    // facts() has to be static: it runs before the base class is constructed, when no member
    // function of this object may be called yet.
    TestEdgeBlendPrompt()
        : EdgeCases(facts(),
                    {&EdgeBlendPrompt::edge_status_label, &EdgeBlendPrompt::refresh_edge_count,
                     &ormund::FilletProperties::fillet_radius, &ormund::FilletProperties::edge_indices})
    {
    }

private:
    // Two boxes side by side; the base box at the origin.
    static blend_test::PromptFacts facts()
    {
        blend_test::PromptFacts facts;
        facts.base = BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
        // The base box spans x 0 to 10 and this one 20 to 30, so (30, 0, 5) lies on an outer
        // vertical edge of this box.
        facts.other = BRepPrimAPI_MakeBox(gp_Pnt(20.0, 0.0, 0.0), 10.0, 10.0, 10.0).Shape();
        // Midpoints of edges that the iso view shows unhidden: three of the base box, one
        // of the other box.
        facts.pick_points = {gp_Pnt(10, 0, 5), gp_Pnt(5, 0, 10), gp_Pnt(10, 5, 10), gp_Pnt(30, 0, 5)};
        facts.face_point = gp_Pnt(5.0, 0.0, 5.0);
        facts.index_at = &blend_test::edge_index_at;
        facts.pick_mode = SelectionMode::EDGE;
        facts.foreign_mode = SelectionMode::VERTEX;

        facts.title = QStringLiteral("Apply Fillet");
        facts.radius_label = QStringLiteral("Fillet Radius:");
        facts.group_title = QStringLiteral("Edge Selection");
        facts.status_initial = QStringLiteral("0 edges selected — click edges in the 3D viewer");
        facts.tip = QStringLiteral("Tip: click an edge to select it. Hold Ctrl/Shift to select "
                                   "multiple. Leave empty to fillet all edges.");
        facts.no_service_warning = "No fillet record built: the selection service is gone";

        // Index 3 is the other box's edge; {1, 3} still counts as 2 here.
        facts.count_rows = {
            {"none", {}, QStringLiteral("0 edges selected — will fillet all edges")},
            {"one", {0}, QStringLiteral("1 edge(s) selected")},
            {"three", {0, 1, 2}, QStringLiteral("3 edge(s) selected")},
            {"counts other shapes too", {1, 3}, QStringLiteral("2 edge(s) selected")},
        };
        // Here the same edge is dropped. An empty radius text leaves 1.0.
        facts.accept_rows = {
            {"nothing selected, radius untouched", {}, QString(), 1.0, false},
            {"three edges", {2, 0, 1}, QStringLiteral("2.5"), 2.5, false},
            {"other shape's edge left out", {3, 1}, QString(), 1.0, false},
            {"radius to two decimals", {0}, QStringLiteral("3.14159"), 3.14, false},
            {"return key", {1}, QStringLiteral("7.25"), 7.25, true},
        };
        return facts;
    }
};

QTEST_MAIN(TestEdgeBlendPrompt)
#include "test_edge_blend_prompt.moc"
