// A spy on every signal of a figure outline.
#pragma once

#include <tessaly/widgets/figure_outline.h>

#include "outline_test_support.h"

// Binds one QSignalSpy per signal through the base's add(), which owns the spies, so that a test
// can read a single one by name and check it against total().
class FigureSpies : public outline_test::SpyGroup
{
public:
    using W = tessaly::FigureOutlineWidget;

    explicit FigureSpies(W *outline)
        : create(add(outline, &W::create_shape_requested))
        , deleted(add(outline, &W::shape_deleted))
        , selected(add(outline, &W::shapes_selected))
        , visibility(add(outline, &W::shape_visibility_changed))
        , union_(add(outline, &W::shapes_union_requested))
        , subtract(add(outline, &W::shapes_subtract_requested))
        , decompose(add(outline, &W::shape_decompose_requested))
    {
    }

    // References into the base's storage, valid as long as this object.
    QSignalSpy &create;
    QSignalSpy &deleted;
    QSignalSpy &selected;
    QSignalSpy &visibility;
    QSignalSpy &union_;
    QSignalSpy &subtract;
    QSignalSpy &decompose;
};
