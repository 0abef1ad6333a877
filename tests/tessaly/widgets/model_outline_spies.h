// A spy on every signal of a model outline, so that a test can say "this one and
// nothing else".
#pragma once

#include <tessaly/widgets/model_outline.h>

#include "outline_test_support.h"

// Attaches a QSignalSpy to each listed signal of one outline as soon as it is constructed. The
// inherited add() creates and stores the spies, and the members here are only named references to
// them. A test does one action, checks the spy it expects, then compares total() with the same
// count to show that no other listed signal was sent.
class OutlineSpies : public outline_test::SpyGroup
{
public:
    using W = tessaly::ModelOutlineWidget;

    // The base is constructed before these members, so add() already has its list to store into. A
    // signal left out here is not counted by total().
    explicit OutlineSpies(W *outline)
        : visibility(add(outline, &W::shape_visibility_changed))
        , selected(add(outline, &W::shapes_selected))
        , deleted(add(outline, &W::shape_deleted))
        , rename(add(outline, &W::shape_rename_requested))
        , clear_all(add(outline, &W::clear_all_requested))
        , creation(add(outline, &W::shape_creation_requested))
        , union_(add(outline, &W::shapes_union_requested))
        , subtract(add(outline, &W::shapes_subtract_requested))
        , export_step(add(outline, &W::export_step_requested))
        , export_iges(add(outline, &W::export_iges_requested))
        , import(add(outline, &W::import_requested))
        , split(add(outline, &W::shape_split_to_faces_requested))
        , array(add(outline, &W::shape_array_requested))
        , fillet(add(outline, &W::shape_fillet_requested))
        , corner_round(add(outline, &W::shape_corner_round_requested))
        , polyline_round(add(outline, &W::shape_polyline_round_requested))
        , extrude(add(outline, &W::shape_extrude_requested))
        , standard_plane(add(outline, &W::create_standard_plane_requested))
        , plane_from_face(add(outline, &W::create_plane_from_face_requested))
        , plane_from_viewport(add(outline, &W::create_plane_from_viewport_face_requested))
        , arbitrary_plane(add(outline, &W::create_arbitrary_plane_requested))
        , open_sketch(add(outline, &W::open_sketch_requested))
        , draw_polyline(add(outline, &W::draw_polyline_requested))
        , decompose(add(outline, &W::shape_decompose_requested))
    {
    }

    // The base keeps each spy behind its own unique_ptr, so these references stay valid while the
    // list grows. References are bound in the order declared here, whatever the order of the
    // initialiser list.
    QSignalSpy &visibility;
    QSignalSpy &selected;
    QSignalSpy &deleted;
    QSignalSpy &rename;
    QSignalSpy &clear_all;
    QSignalSpy &creation;
    QSignalSpy &union_;
    QSignalSpy &subtract;
    QSignalSpy &export_step;
    QSignalSpy &export_iges;
    QSignalSpy &import;
    QSignalSpy &split;
    QSignalSpy &array;
    QSignalSpy &fillet;
    QSignalSpy &corner_round;
    QSignalSpy &polyline_round;
    QSignalSpy &extrude;
    QSignalSpy &standard_plane;
    QSignalSpy &plane_from_face;
    QSignalSpy &plane_from_viewport;
    QSignalSpy &arbitrary_plane;
    QSignalSpy &open_sketch;
    QSignalSpy &draw_polyline;
    QSignalSpy &decompose;
};
