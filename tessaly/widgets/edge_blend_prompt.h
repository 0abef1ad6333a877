#pragma once

#include <tessaly/widgets/edge_blend_prompt_export.h>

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

class EdgeBlendPromptPrivate;

/**
 * Dialog that parameterises a fillet of a solid's edges while the user picks the edges
 * in a 3D viewer.
 *
 * The constructor switches the viewer's selection service to edge picking and empties
 * its selection; the prompt gives the previous pick mode back, with an empty selection,
 * exactly once: when it closes, however it closes (OK, Cancel, Escape, the window's close
 * button, accept(), reject() or done()), or when it is destroyed while still open.
 *
 * OK builds a FilletProperties record from the radius and the indices of the selected
 * edges within the base shape; the host reads it with get_properties() once the dialog
 * has finished and destroys the dialog itself (it does not delete itself on close). The
 * prompt sets no modality: show() keeps the viewer clickable while it is open, and the
 * host calls refresh_edge_count() after every selection change.
 *
 * The selection service is held weakly: once the viewer has dropped it, the prompt no
 * longer touches it, and OK does nothing (the dialog stays open; Cancel closes it).
 */
class EDGE_BLEND_PROMPT_EXPORT EdgeBlendPrompt : public QDialog
{
    Q_OBJECT

public:
    /**
     * Builds the prompt for the edges of @p base_shape, switches @p selection_service to
     * edge picking and empties its selection; @p previous_mode is the pick mode given
     * back when the prompt closes; a value that names no pick mode is refused with a
     * logged warning, and the mode in force is given back instead. Does not show the
     * dialog. A null or expired service gives a prompt that touches no service. Throws
     * what the service throws.
     */
    EdgeBlendPrompt(const TopoDS_Shape &base_shape, std::weak_ptr<ormund::SelectionService> selection_service,
                    ormund::SelectionMode previous_mode, QWidget *parent = nullptr);
    /// Gives the previous pick mode back when the prompt is still open.
    ~EdgeBlendPrompt() override;

    /// The record built by the last OK, or null while the prompt has not been accepted.
    std::shared_ptr<const ormund::FilletProperties> get_properties() const;

    /// The fillet radius, 0.01 to 10000.0 with two decimals, 1.0 at first; a radius typed
    /// with a group separator ("1,5" in the C locale) is refused.
    QDoubleSpinBox *radius_spin() const;

    /// The label that shows how many sub-shapes are selected.
    QLabel *edge_status_label() const;

public Q_SLOTS:
    /// Shows how many sub-shapes the selection service has selected ("0 edges selected —
    /// will fillet all edges" for none). Does nothing once the service is gone.
    void refresh_edge_count();

    /// Gives the previous pick mode back (once), then closes the dialog with @p result.
    /// accept() and reject(), and so OK, Cancel, Escape and the window's close button, all
    /// come here. When the service fails to give the mode back, the failure is logged and
    /// the dialog stays open.
    void done(int result) override;

private:
    std::unique_ptr<EdgeBlendPromptPrivate> const d;
};

} // namespace tessaly
