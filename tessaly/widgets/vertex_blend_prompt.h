#pragma once

#include <tessaly/widgets/vertex_blend_prompt_export.h>

#include <ormund/enums.h>
#include <ormund/models/shape_properties.h>

#include <TopoDS_Shape.hxx>

#include <QDialog>

#include <memory>

class QDoubleSpinBox;
class QLabel;

namespace ormund {
class SelectionService;
}

namespace tessaly {

class VertexBlendPromptPrivate;

/**
 * Dialog that parameterises the rounding of a planar shape's or a polyline's corners
 * while the user picks the corner vertices in a 3D viewer.
 *
 * The corner-round counterpart of EdgeBlendPrompt, and alike in everything but its words:
 * it switches the viewer's selection service to vertex picking while it is open, gives the
 * previous pick mode back exactly once however it closes (or when destroyed open), holds
 * the service weakly, sets no modality and does not delete itself. OK builds a
 * CornerRoundProperties record from the radius and the indices of the selected vertices
 * within the base shape; the host calls refresh_vertex_count() after every selection
 * change and reads the record with get_properties() once the dialog has finished.
 */
class VERTEX_BLEND_PROMPT_EXPORT VertexBlendPrompt : public QDialog
{
    Q_OBJECT

public:
    /**
     * A prompt for the corners of @p base_shape over @p selection_service, which it
     * switches to vertex picking at once; @p previous_mode comes back when it closes (a
     * value naming no pick mode is refused and the mode in force comes back instead).
     * Throws what the service throws.
     */
    VertexBlendPrompt(const TopoDS_Shape &base_shape, std::weak_ptr<ormund::SelectionService> selection_service,
                      ormund::SelectionMode previous_mode, QWidget *parent = nullptr);
    /// Gives the pick mode back when still open.
    ~VertexBlendPrompt() override;

    /// The corner round record of the last OK; null until then.
    std::shared_ptr<const ormund::CornerRoundProperties> get_properties() const;
    /// The corner radius field (0.01 to 10000.0, two decimals, 1.0 at first); a radius
    /// typed with a group separator ("1,5" in the C locale) is refused.
    QDoubleSpinBox *radius_spin() const;
    /// The selection count label.
    QLabel *vertex_status_label() const;

public Q_SLOTS:
    /// Counts the selected sub-shapes on the label ("0 vertices selected — will round all
    /// corners" for none); nothing once the service is gone.
    void refresh_vertex_count();
    /// Closes with @p result once the pick mode is back, as every way of closing does; a
    /// failure to give it back is logged and keeps the dialog open.
    void done(int result) override;

private:
    std::unique_ptr<VertexBlendPromptPrivate> const d;
};

} // namespace tessaly
