#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>

/// A one-line label that shows as much of its text as its width holds, cut at the end
/// with an ellipsis, and again after every resize; while the text is cut, the whole text
/// is its tool tip.
class ElidedLabel : public QLabel
{
public:
    using QLabel::QLabel;

    /// Shows @p text, elided to the label's width.
    void set_full_text(const QString &text)
    {
        _full_text = text;
        _elide();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        _elide();
    }

private:
    void _elide()
    {
        const QString shown = fontMetrics().elidedText(_full_text, Qt::ElideRight, contentsRect().width());
        setText(shown);
        setToolTip(shown == _full_text ? QString() : _full_text);
    }

    QString _full_text;
};
